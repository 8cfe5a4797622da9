#include "options.h"

#include <cstring>

const char* const kUsage =
    "usage: taskcheck [-j N] [--update] [--program NAME=PATH]... FOLDER...\n"
    "       taskcheck --search [--seed N] [--count N] [-j N] [--checker FILE] [--accept] FOLDER\n"
    "Checks every block of each task folder's expected.txt with the real programs,\n"
    "or searches for wrong outputs that the task's scorer checker gives full marks.\n";

namespace {

bool number(const char* text, unsigned long long max, unsigned long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return *end == '\0' && errno == 0 && value <= max;
}

}  // namespace

bool parse_options(int argc, char* argv[], Options& options, std::string& error) {
  constexpr unsigned long long kMostJobs = 256, kMostMutants = 100000000;
  int jobs_seen = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long n = 0;
    if (arg == "--search") {
      options.search = true;
    } else if (arg == "--update") {
      options.check.update = true;
    } else if (arg == "--accept") {
      options.search_settings.accept = true;
    } else if (arg == "-j" || arg == "--seed" || arg == "--count") {
      const unsigned long long max = arg == "-j" ? kMostJobs : arg == "--count" ? kMostMutants : UINT64_MAX;
      if (!number(value, max, n) || (arg == "-j" && n == 0)) {
        error = arg + " wants a number" + (arg == "-j" ? " from 1 to 256" : "");
        return false;
      }
      ++i;
      if (arg == "-j") {
        options.check.jobs = options.search_settings.jobs = static_cast<int>(n);
        ++jobs_seen;
      } else if (arg == "--seed") {
        options.search_settings.seed = n;
      } else {
        options.search_settings.count = n;
      }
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
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      options.folders.push_back(arg);
    }
  }
  if (options.folders.empty()) error = "no task folder named";
  if (options.search && options.folders.size() != 1) error = "--search takes one task folder";
  if (options.search && options.check.update) error = "--update checks; it does not search";
  if (!options.search && (options.search_settings.accept || !options.search_settings.checker.empty()))
    error = "--accept and --checker belong to --search";
  return error.empty();
}
