/*
 * Finds a kit checker in the table by name and runs it on the caller's arguments.
 */
#include "checkers.h"

#include "entry.h"
#include "frame.h"

namespace adapter {

const KitChecker* find_checker(std::string_view name) { return find_kit_checker(name); }

void run_checker(const KitChecker& checker, int argc, char** argv) {
  // There is no else: run_scorer has to end the process, or compare would run too.
  if (checker.kind == CheckerKind::scorer) run_scorer(argc, argv);
  compare(argc, argv, checker.rule, checker.right_message);
}

std::string checker_names() {
  std::string names;
  for (const KitChecker& checker : kit_checkers()) {
    if (!names.empty()) names += ' ';
    names += checker.name;
  }
  return names;
}

}  // namespace adapter
