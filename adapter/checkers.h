// The kit's eight checkers as the adapter runs them: by name, in the process
// that calls run_checker, which ends as the checker's own program would.
#pragma once

#include <string_view>

struct Checker {
  const char* name;
  bool is_scorer;  // else a comparator, whose exit status is 1 for a right answer
};

// nullptr for a name that is none of the eight.
const Checker* find_checker(std::string_view name);

// The checker's whole run on argv (its own name, then <in> <out> <ans>).
[[noreturn]] void run_checker(const Checker& checker, int argc, char** argv);

// The eight names, blank-separated, for usage messages.
const char* checker_names();
