// taskcheck's command line.
#pragma once

#include <string>
#include <vector>

#include "check_tasks.h"
#include "programs.h"
#include "search.h"

struct Options {
  bool search = false;
  std::string show;  // the hash of the mutant --show writes
  std::vector<std::string> folders;
  Programs programs;
  CheckSettings check;
  SearchSettings search_settings;
};

// False with `error` for a command line that cannot be run.
bool parse_options(int argc, char* argv[], Options& options, std::string& error);

extern const char* const kUsage;
// The kinds of mutation, a line each, for --help.
std::string mutation_kinds_help();

constexpr int kUsageStatus = 2;
