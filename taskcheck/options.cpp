/*
 * Turns the command line into the Options the program runs with, in two passes. The shared parser
 * splits the arguments by the kOptions table; take_option then checks each value by itself and
 * stores it, and conflict looks at the finished whole for combinations that cannot run. The
 * helpers hand back an error message, empty when there is nothing to report, and read_options
 * turns the first one into a usage error and an exit status.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "command_line.h"
#include "mutants.h"
#include "referee.h"

namespace taskcheck {

namespace {

// Each row of kOptions carries its id and take_option switches on it, so the order here need not
// follow the table. A new option needs an enumerator, a row and a case: the switch has no default,
// and an id without a case would be accepted and dropped.
enum OptionId {
  kJobs, kUpdate, kTimeout, kJson, kProgram, kInit, kSearch, kSeed, kCount, kBatch,
  kChecker, kReference, kReferenceRule, kAccept, kShow,
};

constexpr command_line::Option kOptions[] = {
    {kJobs, nullptr, 'j', "N", "run N checks, or N search workers, at a time (1 to 256; 1)"},
    {kUpdate, "update", '\0', nullptr, "write what each differing check gave into expected.txt"},
    {kTimeout, "timeout", '\0', "SECONDS", "kill a check that runs longer, and fail it (60; 0: no limit)"},
    {kJson, "json", '\0', nullptr, "one JSON object a line, for scripts"},
    {kProgram, "program", '\0', "NAME=PATH", "start PATH for the checks of NAME (else NAME is looked for on PATH)"},
    {kInit, "init", '\0', nullptr, "write a new expected.txt: a scorer check of program.txt for each *.out"},
    {kSearch, "search", '\0', nullptr, "search for wrong outputs that get full marks"},
    {kSeed, "seed", '\0', "N", "the search's seed (1)"},
    {kCount, "count", '\0', "N", "mutants of each right output, at most (1000)"},
    {kBatch, "batch", '\0', "N", "mutants drawn and judged at a time (16384); the report is the same for any"},
    {kChecker, "checker", '\0', "FILE", "judge the mutants with this program of the folder"},
    {kReference, "reference", '\0', "FILE", "a second checker program of the folder, which sorts the mutants\n"
                                            "into holes and too strict"},
    {kReferenceRule, "reference-rule", '\0', "COMPARATOR:ANSWER",
     "a comparator against an answer file of the folder as the reference"},
    {kAccept, "accept", '\0', "KIND,...",
     "add every survivor not yet accepted to survivors.txt (of these kinds only)", true},
    {kShow, "show", '\0', "HASH", "write the bytes of the mutant of this hash"},
};

constexpr const char kUsage[] =
    "usage: taskcheck [-j N] [--update] [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER...\n"
    "       taskcheck --init [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER\n"
    "       taskcheck --search [--seed N] [--count N] [--batch N] [-j N] [--checker FILE]\n"
    "                 [--reference FILE | --reference-rule COMPARATOR:ANSWER] [--accept[=KIND,...]] [--json] FOLDER\n"
    "       taskcheck --show HASH [--seed N] [--count N] FOLDER\n"
    "Checks every block of each task folder's expected.txt with the real programs,\n"
    "or searches for wrong outputs that the task's scorer checker gives full marks,\n"
    "or writes the bytes of the mutant that the search names by HASH.\n";

constexpr const char kExitNotes[] =
    "exit status: 0 all passed (searching: no survivor not accepted, no checker fault);\n"
    "1 a check failed (searching: survivors, or checker faults); 2 a wrong command line\n"
    "(searching: the task cannot be searched; --show: no mutant of that hash); 77 none\n"
    "failed but some were skipped, their program found nowhere\n";

// The exit statuses, then the kinds of mutation, which --help lists by the
// names the search prints and --accept=KIND takes.
const std::string& notes() {
  static const std::string text = [] {
    std::string t = std::string(kExitNotes) + "kinds of mutation:\n";
    for (const MutationKind& kind : mutation_kinds()) {
      const std::string name = kind.name;
      // Pads the name to 18 columns so that the meanings line up: a name of 5 letters gets 13
      // blanks. A name of 18 or more gets one, since the unsigned subtraction could otherwise wrap
      // round to a huge count.
      t += "  " + name + std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') + kind.meaning + "\n";
    }
    return t;
  }();
  return text;
}

const command_line::Tool& tool() {
  // The pointer into notes() stays valid because that string is a static, never changed once
  // built.
  static const command_line::Tool kTool{"taskcheck", kUsage, kOptions, notes().c_str(), kUsageStatus, kUsageStatus};
  return kTool;
}

// The kinds of "--accept=KIND,KIND"; the error for a name that is no kind.
std::string accepted_kinds(const std::string& list, std::vector<std::string>& kinds) {
  std::size_t start = 0;
  // With <= an empty name after a trailing comma is still looked up instead of passing unnoticed.
  // For "a,b" the first comma is at 1 and start becomes 2; the next find fails, min makes it 3,
  // the size, and start becomes 4, which ends the loop.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    if (mutation_kind(name) == nullptr)
      return "--accept takes kinds of mutation, not '" + name + "' (taskcheck --help lists them)";
    kinds.push_back(name);
    start = comma + 1;
  }
  return {};
}

bool number(const std::string& text, unsigned long long max, unsigned long long& value) {
  // strtoull by itself would skip leading blanks and take a sign, turning "-1" into the largest
  // value.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &end, 10);
  // Trailing characters leave end short of the terminator, as at the x of "12x". A value too large
  // for the type shows only in errno, which is why it is cleared before the call.
  return *end == '\0' && errno == 0 && value <= max;
}

// The most a limit may be: a day, far beyond any check, and a count of
// milliseconds that an int holds.
constexpr unsigned long long kMostSeconds = 86400;
// The messages for -j and --batch and the help text of -j spell these limits out in digits, so
// they have to change along with the constants.
constexpr unsigned long long kMostJobs = 256, kMostMutants = 100000000, kMostBatch = 1000000;

// Takes one option into `o`; the error, when its value cannot be taken.
std::string take_option(const command_line::Given& given, Options& o) {
  const std::string& value = given.value;
  unsigned long long n = 0;
  switch (static_cast<OptionId>(given.option->id)) {
    case kJobs:
      if (!number(value, kMostJobs, n) || n == 0) return "-j wants a number from 1 to 256";
      // Both settings get the number, because a later option may still change the mode.
      o.check.jobs = o.search_settings.jobs = static_cast<int>(n);
      break;
    case kUpdate:
      o.check.update = true;
      break;
    case kTimeout:
      if (!number(value, kMostSeconds, n))
        return "--timeout wants a number of seconds from 0 to " + std::to_string(kMostSeconds);
      o.check.timeout_seconds = static_cast<unsigned>(n);
      break;
    case kJson:
      o.check.json = true;
      break;
    case kProgram: {
      // The first equals sign splits the value, so the path may hold others: "scorer=/a=b" gives
      // the path "/a=b".
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return "--program wants NAME=PATH";
      o.programs.give(value.substr(0, equals), value.substr(equals + 1));
      break;
    }
    case kInit:
      o.mode = Mode::init;
      break;
    case kSearch:
      o.mode = Mode::search;
      break;
    case kSeed:
      if (!number(value, UINT64_MAX, n)) return "--seed wants a number";
      o.search_settings.seed = n;
      break;
    case kCount:
      if (!number(value, kMostMutants, n)) return "--count wants a number";
      o.search_settings.count = n;
      break;
    case kBatch:
      if (!number(value, kMostBatch, n) || n == 0) return "--batch wants a number from 1 to 1000000";
      o.search_settings.batch = n;
      break;
    case kChecker:
      if (value.empty()) return "--checker wants a program file of the task folder";
      o.search_settings.checker = value;
      break;
    case kReference:
      if (value.empty()) return "--reference wants a program file of the task folder";
      o.search_settings.reference = value;
      break;
    case kReferenceRule: {
      const std::size_t colon = value.find(':');
      Rule rule = nullptr;
      // The rule found here is dropped: the lookup only proves that the name is a comparator, and
      // the whole text is stored. Splitting at the first colon lets the answer's name contain
      // colons.
      if (colon == std::string::npos || colon + 1 == value.size() || !comparator_rule(value.substr(0, colon), rule))
        return "--reference-rule wants COMPARATOR:ANSWER, the comparator one of " + comparator_names();
      o.search_settings.reference_rule = value;
      break;
    }
    case kAccept:
      o.search_settings.accept = true;
      // An empty value leaves accept_kinds as it is; passed on, it would be looked up as a kind
      // with an empty name.
      if (!value.empty()) return accepted_kinds(value, o.search_settings.accept_kinds);
      break;
    case kShow:
      if (!is_content_hash(value)) return "--show wants the hash of a mutant: 16 hexadecimal digits, as the search prints it";
      o.mode = Mode::show;
      o.show = value;
      break;
  }
  return {};
}

// What makes a command line of well-formed options one that cannot be run.
std::string conflict(const Options& o) {
  const bool search = o.mode == Mode::search;
  const SearchSettings& s = o.search_settings;
  if (o.folders.empty()) return "no task folder named";
  for (const std::string& folder : o.folders)
    if (folder == "-") return "- is no task folder";
  if ((search || o.mode == Mode::show) && o.folders.size() != 1) return "--search takes one task folder";
  if (o.mode == Mode::init && o.folders.size() != 1) return "--init takes one task folder";
  if (o.mode != Mode::check && o.check.update) return "--update checks; it does not search";
  // Show mode is exempt here, which lets --show go with --checker; --accept with --show is still
  // refused by the next test.
  if (o.mode != Mode::show && !search && (s.accept || !s.checker.empty()))
    return "--accept and --checker belong to --search";
  if (!search && (s.accept || !s.reference.empty() || !s.reference_rule.empty()))
    return std::string(s.accept ? "--accept" : "--reference") + " belongs to --search";
  if (!s.reference.empty() && !s.reference_rule.empty())
    return "--reference and --reference-rule name one reference between them";
  if (o.mode == Mode::show && o.check.json) return "--show writes bytes, not JSON";
  return {};
}

}  // namespace

bool read_options(int argc, const char* const argv[], Options& options, int& exit_status) {
  const std::optional<command_line::Arguments> arguments = command_line::read_command_line(tool(), argc, argv, exit_status);
  if (!arguments) return false;
  for (const command_line::Given& given : arguments->options) {
    const std::string error = take_option(given, options);
    if (!error.empty()) return exit_status = command_line::usage_error(tool(), error), false;
  }
  // The folders go in before conflict runs, since it refuses an empty list, and it follows the
  // loop because the mode is settled only when every option has been taken.
  options.folders = arguments->operands;
  const std::string error = conflict(options);
  if (!error.empty()) return exit_status = command_line::usage_error(tool(), error), false;
  return true;
}

}  // namespace taskcheck
