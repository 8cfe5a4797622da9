#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace taskcheck {

const char* const kUsage =
    "usage: taskcheck [-j N] [--update] [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER...\n"
    "       taskcheck --init [--timeout SECONDS] [--json] [--program NAME=PATH]... FOLDER\n"
    "       taskcheck --search [--seed N] [--count N] [-j N] [--checker FILE] [--accept] FOLDER\n"
    "Checks every block of each task folder's expected.txt with the real programs,\n"
    "or searches for wrong outputs that the task's scorer checker gives full marks.\n"
    "options:\n"
    "  -j N                 run N checks, or N search workers, at a time (1 to 256; 1)\n"
    "  --update             write what each differing check gave into expected.txt\n"
    "  --timeout SECONDS    kill a check that runs longer, and fail it (60; 0: no limit)\n"
    "  --json               one JSON object a line, for scripts\n"
    "  --program NAME=PATH  start PATH for the checks of NAME (else NAME is looked for on PATH)\n"
    "  --init               write a new expected.txt: a scorer check of program.txt for each *.out\n"
    "  --search             search for wrong outputs that get full marks\n"
    "  --seed N             the search's seed (1)\n"
    "  --count N            mutants of each right output, at most (1000)\n"
    "  --checker FILE       judge the mutants with this program of the folder\n"
    "  --accept             add every survivor not yet accepted to survivors.txt\n"
    "  --help               this text\n"
    "  --                   ends the options\n";

namespace {

bool number(const char* text, unsigned long long max, unsigned long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return *end == '\0' && errno == 0 && value <= max;
}

// The most a limit may be: a day, far beyond any check, and within what a
// deadline on the steady clock holds.
constexpr unsigned long long kMostSeconds = 86400;

}  // namespace

bool parse_options(int argc, char* argv[], Options& options, std::string& error) {
  constexpr unsigned long long kMostJobs = 256, kMostMutants = 100000000;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long n = 0;
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      options.folders.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--search") {
      options.mode = Mode::search;
    } else if (arg == "--init") {
      options.mode = Mode::init;
    } else if (arg == "--update") {
      options.check.update = true;
    } else if (arg == "--json") {
      options.check.json = true;
    } else if (arg == "--accept") {
      options.search_settings.accept = true;
    } else if (arg == "--timeout") {
      if (!number(value, kMostSeconds, n)) {
        error = "--timeout wants a number of seconds from 0 to " + std::to_string(kMostSeconds);
        return false;
      }
      ++i;
      options.check.timeout_seconds = static_cast<unsigned>(n);
    } else if (arg == "-j" || arg == "--seed" || arg == "--count") {
      const unsigned long long max = arg == "-j" ? kMostJobs : arg == "--count" ? kMostMutants : UINT64_MAX;
      if (!number(value, max, n) || (arg == "-j" && n == 0)) {
        error = arg + " wants a number" + (arg == "-j" ? " from 1 to 256" : "");
        return false;
      }
      ++i;
      if (arg == "-j")
        options.check.jobs = options.search_settings.jobs = static_cast<int>(n);
      else if (arg == "--seed")
        options.search_settings.seed = n;
      else
        options.search_settings.count = n;
    } else if (arg == "--checker") {
      if (value == nullptr || *value == '\0') {
        error = "--checker wants a program file of the task folder";
        return false;
      }
      options.search_settings.checker = value;
      ++i;
    } else if (arg == "--program") {
      const char* equals = value != nullptr ? std::strchr(value, '=') : nullptr;
      if (equals == nullptr || equals == value) {
        error = "--program wants NAME=PATH";
        return false;
      }
      options.programs.give(std::string(value, equals), equals + 1);
      ++i;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (options.help) return true;
  const bool search = options.mode == Mode::search;
  if (options.folders.empty()) error = "no task folder named";
  for (const std::string& folder : options.folders)
    if (folder == "-") error = "- is no task folder";
  if (search && options.folders.size() != 1) error = "--search takes one task folder";
  if (options.mode == Mode::init && options.folders.size() != 1) error = "--init takes one task folder";
  if (options.mode != Mode::check && options.check.update) error = "--update checks; it does not search";
  if (!search && (options.search_settings.accept || !options.search_settings.checker.empty()))
    error = "--accept and --checker belong to --search";
  return error.empty();
}

}  // namespace taskcheck
