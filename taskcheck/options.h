// taskcheck's command line.
#pragma once

#include <string>
#include <vector>

#include "check_tasks.h"
#include "programs.h"
#include "search.h"

namespace taskcheck {

enum class Mode { check, init, search };

struct Options {
  Mode mode = Mode::check;
  bool help = false;
  std::vector<std::string> folders;
  Programs programs;
  CheckSettings check;
  SearchSettings search_settings;
};

// False with `error` for a command line that cannot be run.
bool parse_options(int argc, char* argv[], Options& options, std::string& error);

extern const char* const kUsage;

// The exit status of a command line that cannot be run.
constexpr int kUsageStatus = 2;

}  // namespace taskcheck
