// The kit's eight checkers in one table: scorer and the seven comparators,
// with what a reader of their records needs to know of each. The adapter and
// the setter's workbench find a checker here by name; the build's list of
// comparators is held to this table by a test.
#pragma once

#include <span>
#include <string_view>

#include "frame.h"

enum class CheckerKind {
  scorer,      // the library's record: a verdict prefix, the message, the score; its verdict's exit status
  comparator,  // a fixed message and the score; exit status 1 for a nonzero score, 0 otherwise
};

struct KitChecker {
  const char* name;  // the program's name, as installed
  CheckerKind kind;
  Rule rule;                  // the comparison rule; nullptr for scorer
  const char* right_message;  // a comparator's message for a right answer; nullptr for scorer
};

// scorer first, then the comparators in the build's order.
std::span<const KitChecker> kit_checkers();

// The checker of that name; nullptr for a name that is none of the eight.
const KitChecker* find_kit_checker(std::string_view name);
