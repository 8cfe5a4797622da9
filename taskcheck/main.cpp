// taskcheck: the setter's workbench. Checks whole task folders against the
// real programs, each check with an eval record of its own, and searches for
// wrong outputs that a task's checker gives full marks.
#include <iostream>

#include "options.h"
#include "stop_signals.h"

int main(int argc, char* argv[]) {
  using namespace taskcheck;
  stop_on_signals();
  Options options;
  int exit_status = 0;
  if (!read_options(argc, argv, options, exit_status)) return exit_status;
  switch (options.mode) {
    case Mode::search:
      return search_tasks(options.folders[0], options.search_settings, options.check.json, std::cout);
    case Mode::show:
      return show_mutant(options.folders[0], options.show, options.search_settings, std::cout, std::cerr);
    case Mode::init:
      return init_task(options.folders[0], options.programs, options.check, std::cout);
    case Mode::check:
      break;
  }
  return check_tasks(options.folders, options.programs, options.check, std::cout);
}
