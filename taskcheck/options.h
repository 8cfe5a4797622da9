// taskcheck's command line, read by the kit's one parser (command_line.h).
#pragma once

#include <string>
#include <vector>

#include "check_tasks.h"
#include "programs.h"
#include "search.h"

namespace taskcheck {

enum class Mode { check, init, search, show };

struct Options {
  Mode mode = Mode::check;
  std::string show;  // the hash of the mutant --show writes
  std::vector<std::string> folders;
  Programs programs;
  CheckSettings check;
  SearchSettings search_settings;
};

// The options to run with; false when taskcheck is to exit at once with
// `exit_status`: after --help or --version, or a command line that cannot be
// run, said on standard error.
bool read_options(int argc, const char* const argv[], Options& options, int& exit_status);

// The exit status of a command line that cannot be run, and of --help or
// --version that cannot be written.
constexpr int kUsageStatus = 2;

}  // namespace taskcheck
