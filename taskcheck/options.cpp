#include "options.h"

#include <algorithm>
#include <cstring>

#include "mutants.h"
#include "referee.h"

const char* const kUsage =
    "usage: taskcheck [-j N] [--update] [--program NAME=PATH]... FOLDER...\n"
    "       taskcheck --search [--seed N] [--count N] [--batch N] [-j N] [--checker FILE]\n"
    "                 [--reference FILE | --reference-rule COMPARATOR:ANSWER] [--accept[=KIND,...]] FOLDER\n"
    "       taskcheck --show HASH [--seed N] [--count N] [--checker FILE] FOLDER\n"
    "Checks every block of each task folder's expected.txt with the real programs,\n"
    "or searches for wrong outputs that the task's scorer checker gives full marks,\n"
    "or writes the bytes of the mutant the search names by HASH.\n";

std::string mutation_kinds_help() {
  std::string text = "Kinds of mutation, as the search prints them and --accept=KIND takes them:\n";
  for (const MutationKind& kind : mutation_kinds())
    text += "  " + std::string(kind.name) + std::string(18 - std::string(kind.name).size(), ' ') + kind.meaning + "\n";
  return text;
}

namespace {

// The kinds of "--accept=KIND,KIND"; false for a name that is no kind.
bool accepted_kinds(const std::string& list, std::vector<std::string>& kinds, std::string& error) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    if (mutation_kind(name) == nullptr) {
      error = "--accept takes kinds of mutation, not '" + name + "' (taskcheck --help lists them)";
      return false;
    }
    kinds.push_back(name);
    start = comma + 1;
  }
  return true;
}

bool number(const char* text, unsigned long long max, unsigned long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return *end == '\0' && errno == 0 && value <= max;
}

}  // namespace

bool parse_options(int argc, char* argv[], Options& options, std::string& error) {
  constexpr unsigned long long kMostJobs = 256, kMostMutants = 100000000, kMostBatch = 1000000;
  int jobs_seen = 0;
  SearchSettings& search = options.search_settings;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The search's options take "--name=value" as well as "--name value".
    std::string joined_value;
    const std::size_t equals = arg.find('=');
    const bool joined = arg.rfind("--", 0) == 0 && equals != std::string::npos && arg.rfind("--program", 0) != 0;
    if (joined) {
      joined_value = arg.substr(equals + 1);
      arg.resize(equals);
    }
    const char* value = joined ? joined_value.c_str() : i + 1 < argc ? argv[i + 1] : nullptr;
    const int taken = joined ? 0 : 1;
    unsigned long long n = 0;
    if (arg == "--search") {
      options.search = true;
    } else if (arg == "--update") {
      options.check.update = true;
    } else if (arg == "--accept") {
      search.accept = true;
      if (joined && !accepted_kinds(joined_value, search.accept_kinds, error)) return false;
    } else if (arg == "-j" || arg == "--seed" || arg == "--count" || arg == "--batch") {
      const unsigned long long max = arg == "-j"        ? kMostJobs
                                     : arg == "--count" ? kMostMutants
                                     : arg == "--batch" ? kMostBatch
                                                        : UINT64_MAX;
      if (!number(value, max, n) || ((arg == "-j" || arg == "--batch") && n == 0)) {
        error = arg + " wants a number" + (arg == "-j" ? " from 1 to 256" : arg == "--batch" ? " from 1 to 1000000" : "");
        return false;
      }
      i += taken;
      if (arg == "-j") {
        options.check.jobs = search.jobs = static_cast<int>(n);
        ++jobs_seen;
      } else if (arg == "--seed") {
        search.seed = n;
      } else if (arg == "--batch") {
        search.batch = n;
      } else {
        search.count = n;
      }
    } else if (arg == "--checker" || arg == "--reference" || arg == "--show") {
      if (value == nullptr || *value == '\0') {
        error = arg + (arg == "--show" ? " wants the hash of a mutant" : " wants a program file of the task folder");
        return false;
      }
      (arg == "--checker" ? search.checker : arg == "--reference" ? search.reference : options.show) = value;
      i += taken;
    } else if (arg == "--reference-rule") {
      const char* colon = value != nullptr ? std::strchr(value, ':') : nullptr;
      Rule rule = nullptr;
      if (colon == nullptr || colon[1] == '\0' || !comparator_rule(std::string(value, colon), rule)) {
        error = std::string("--reference-rule wants COMPARATOR:ANSWER, the comparator one of ") + comparator_names();
        return false;
      }
      search.reference_rule = value;
      i += taken;
    } else if (arg == "--program") {
      const char* equals = value != nullptr ? std::strchr(value, '=') : nullptr;
      if (equals == nullptr || equals == value) {
        error = "--program wants NAME=PATH";
        return false;
      }
      options.programs.give(std::string(value, equals), equals + 1);
      ++i;
    } else if (joined || (!arg.empty() && arg[0] == '-')) {
      error = "unknown option " + arg;
      return false;
    } else {
      options.folders.push_back(arg);
    }
  }
  const bool searching = options.search || !options.show.empty();
  if (options.folders.empty()) error = "no task folder named";
  if (searching && options.folders.size() != 1) error = "--search takes one task folder";
  if (searching && options.check.update) error = "--update checks; it does not search";
  if (!options.search && (search.accept || !search.reference.empty() || !search.reference_rule.empty()))
    error = std::string(search.accept ? "--accept" : "--reference") + " belongs to --search";
  if (!searching && (search.accept || !search.checker.empty())) error = "--accept and --checker belong to --search";
  if (!search.reference.empty() && !search.reference_rule.empty())
    error = "--reference and --reference-rule name one reference between them";
  if (options.search && !options.show.empty()) error = "--show shows a mutant; it does not search";
  return error.empty();
}
