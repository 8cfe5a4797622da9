// taskcheck: the setter's workbench. Checks whole task folders against the
// real programs, each check with an eval record of its own, and searches for
// wrong outputs that a task's checker gives full marks.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "options.h"
#include "stop_signals.h"

int main(int argc, char* argv[]) {
  using namespace taskcheck;
  stop_on_signals();
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    std::cerr << "taskcheck: " << error << '\n' << kUsage;
    return kUsageStatus;
  }
  if (options.help) {
    std::cout << kUsage << std::flush;
    if (!std::cout) {
      std::cerr << "taskcheck: cannot write the help: " << std::strerror(errno) << '\n';
      return kUsageStatus;
    }
    return 0;
  }
  switch (options.mode) {
    case Mode::search:
      return search_task(options.folders[0], options.search_settings, std::cout);
    case Mode::init:
      return init_task(options.folders[0], options.programs, options.check, std::cout);
    case Mode::check:
      break;
  }
  return check_tasks(options.folders, options.programs, options.check, std::cout);
}
