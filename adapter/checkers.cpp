#include "checkers.h"

#include <cstdlib>

#include "entry.h"
#include "frame.h"

namespace {

struct Entry {
  Checker checker;
  Rule rule;  // nullptr for scorer
  const char* right_message;
};

const Entry entries[] = {
    {{"scorer", true}, nullptr, nullptr},
    {{"lines_text_nowhite", false}, lines_text_nowhite, text_right_message},
    {{"line_text_nowhite", false}, line_text_nowhite, text_right_message},
    {{"lines_text_exact", false}, lines_text_exact, text_right_message},
    {{"line_text_exact", false}, line_text_exact, text_right_message},
    {{"lines_integers", false}, lines_integers, integer_right_message},
    {{"line_integers", false}, line_integers, integer_right_message},
    {{"one_integer", false}, one_integer, integer_right_message},
};

}  // namespace

const Checker* find_checker(std::string_view name) {
  for (const Entry& entry : entries)
    if (name == entry.checker.name) return &entry.checker;
  return nullptr;
}

void run_checker(const Checker& checker, int argc, char** argv) {
  for (const Entry& entry : entries) {
    if (&entry.checker != &checker) continue;
    if (entry.rule == nullptr) run_scorer(argc, argv);
    compare(argc, argv, entry.rule, entry.right_message);
  }
  std::abort();  // only the table's own checkers are ever passed
}

const char* checker_names() {
  return "scorer lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers "
         "line_integers one_integer";
}
