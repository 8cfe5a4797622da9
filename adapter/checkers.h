// The kit's eight checkers as the adapter runs them: by name, from the
// comparators' table, in the process that calls run_checker, which ends as
// the checker's own program would.
#pragma once

#include <string>
#include <string_view>

#include "checker_table.h"

namespace adapter {

// nullptr for a name that is none of the eight.
const KitChecker* find_checker(std::string_view name);

// The checker's whole run on argv (its own name, then <in> <out> <ans>).
[[noreturn]] void run_checker(const KitChecker& checker, int argc, char** argv);

// The eight names, blank-separated, for usage messages.
std::string checker_names();

}  // namespace adapter
