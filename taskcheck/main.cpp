// taskcheck: the setter's workbench. Checks whole task folders against the
// real programs, each check with an eval record of its own, and searches for
// wrong outputs that a task's checker gives full marks.
#include <iostream>

#include "options.h"

int main(int argc, char* argv[]) {
  Options options;
  std::string error;
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage << mutation_kinds_help();
    return 0;
  }
  if (!parse_options(argc, argv, options, error)) {
    std::cerr << "taskcheck: " << error << '\n' << kUsage;
    return kUsageStatus;
  }
  if (!options.show.empty())
    return show_mutant(options.folders[0], options.show, options.search_settings, std::cout, std::cerr);
  if (options.search) return search_tasks(options.folders[0], options.search_settings, std::cout);
  return check_tasks(options.folders, options.programs, options.check, std::cout);
}
