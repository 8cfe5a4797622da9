#include "options.h"

#include <cerrno>
#include <cstdlib>

#include "command_line.h"

namespace taskcheck {

namespace {

enum OptionId { kJobs, kUpdate, kTimeout, kJson, kProgram, kInit, kSearch, kSeed, kCount, kChecker, kAccept };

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
    {kChecker, "checker", '\0', "FILE", "judge the mutants with this program of the folder"},
    {kAccept, "accept", '\0', nullptr, "add every survivor not yet accepted to survivors.txt"},
};

constexpr const char kUsage[] =
    "usage: taskcheck [-j N] [--update] [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER...\n"
    "       taskcheck --init [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER\n"
    "       taskcheck --search [--seed N] [--count N] [-j N] [--checker FILE] [--accept] FOLDER\n"
    "Checks every block of each task folder's expected.txt with the real programs,\n"
    "or searches for wrong outputs that the task's scorer checker gives full marks.\n";

constexpr const char kNotes[] =
    "exit status: 0 all passed (searching: no survivor not accepted); 1 a check failed\n"
    "(searching: survivors); 2 a wrong command line (searching: the task cannot be\n"
    "searched); 77 none failed but some were skipped, their program found nowhere\n";

constexpr command_line::Tool kTool{"taskcheck", kUsage, kOptions, kNotes, kUsageStatus, kUsageStatus};

bool number(const std::string& text, unsigned long long max, unsigned long long& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0' && errno == 0 && value <= max;
}

// The most a limit may be: a day, far beyond any check, and a count of
// milliseconds that an int holds.
constexpr unsigned long long kMostSeconds = 86400;
constexpr unsigned long long kMostJobs = 256, kMostMutants = 100000000;

// Takes one option into `o`; the error, when its value cannot be taken.
std::string take_option(const command_line::Given& given, Options& o) {
  const std::string& value = given.value;
  unsigned long long n = 0;
  switch (static_cast<OptionId>(given.option->id)) {
    case kJobs:
      if (!number(value, kMostJobs, n) || n == 0) return "-j wants a number from 1 to 256";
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
    case kChecker:
      if (value.empty()) return "--checker wants a program file of the task folder";
      o.search_settings.checker = value;
      break;
    case kAccept:
      o.search_settings.accept = true;
      break;
  }
  return {};
}

// What makes a command line of well-formed options one that cannot be run.
std::string conflict(const Options& o) {
  const bool search = o.mode == Mode::search;
  if (o.folders.empty()) return "no task folder named";
  for (const std::string& folder : o.folders)
    if (folder == "-") return "- is no task folder";
  if (search && o.folders.size() != 1) return "--search takes one task folder";
  if (o.mode == Mode::init && o.folders.size() != 1) return "--init takes one task folder";
  if (o.mode != Mode::check && o.check.update) return "--update checks; it does not search";
  if (!search && (o.search_settings.accept || !o.search_settings.checker.empty()))
    return "--accept and --checker belong to --search";
  return {};
}

}  // namespace

bool read_options(int argc, const char* const argv[], Options& options, int& exit_status) {
  const std::optional<command_line::Arguments> arguments = command_line::read_command_line(kTool, argc, argv, exit_status);
  if (!arguments) return false;
  for (const command_line::Given& given : arguments->options) {
    const std::string error = take_option(given, options);
    if (!error.empty()) return exit_status = command_line::usage_error(kTool, error), false;
  }
  options.folders = arguments->operands;
  const std::string error = conflict(options);
  if (!error.empty()) return exit_status = command_line::usage_error(kTool, error), false;
  return true;
}

}  // namespace taskcheck
