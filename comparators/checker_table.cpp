/*
 * Holds the checkers in one constant table, handed out whole as a span or searched by exact name;
 * both results point into static storage and stay valid for the whole run.
 */
#include "checker_table.h"

#include "rules.h"

namespace {

// The scorer row has no rule and no message, so kind must be looked at before rule is called.
constexpr KitChecker kCheckers[] = {
    {"scorer", CheckerKind::scorer, nullptr, nullptr},
    {"lines_text_nowhite", CheckerKind::comparator, lines_text_nowhite, text_right_message},
    {"line_text_nowhite", CheckerKind::comparator, line_text_nowhite, text_right_message},
    {"lines_text_exact", CheckerKind::comparator, lines_text_exact, text_right_message},
    {"line_text_exact", CheckerKind::comparator, line_text_exact, text_right_message},
    {"lines_integers", CheckerKind::comparator, lines_integers, integer_right_message},
    {"line_integers", CheckerKind::comparator, line_integers, integer_right_message},
    {"one_integer", CheckerKind::comparator, one_integer, integer_right_message},
};

}  // namespace

std::span<const KitChecker> kit_checkers() { return kCheckers; }

const KitChecker* find_kit_checker(std::string_view name) {
  for (const KitChecker& checker : kCheckers)
    if (name == checker.name) return &checker;
  return nullptr;
}
