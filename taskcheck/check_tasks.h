// Checks task folders: every block of each expected.txt against what its
// program really does, a line per check, in the file's order whatever the
// number of parallel jobs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "programs.h"

struct CheckSettings {
  int jobs = 1;
  bool update = false;  // write what was observed into expected.txt, and show what changed
};

// Exit status: 0 all passed; 1 a check failed; 77 none failed but some were
// skipped because their program was not found.
int check_tasks(const std::vector<std::string>& paths, const Programs& programs, const CheckSettings& settings,
                std::ostream& out);

constexpr int kSkippedStatus = 77;
