// Checks task folders: every block of each expected.txt against what its
// program really does, a line per check, in the file's order whatever the
// number of parallel jobs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check_report.h"
#include "programs.h"

namespace taskcheck {

struct CheckSettings {
  int jobs = 1;
  bool update = false;  // write what was observed into expected.txt, and show what changed
  unsigned timeout_seconds = 60;  // the most a check may take; 0: no limit
  bool json = false;              // one JSON object a line (check_report.h)
};

// Exit status: kPassedStatus, kFailedStatus or kSkippedStatus.
int check_tasks(const std::vector<std::string>& paths, const Programs& programs, const CheckSettings& settings,
                std::ostream& out);

// Writes a new expected.txt into `folder`: a scorer check of program.txt for
// each *.out (an empty answer.txt made where none is), filled with what each
// check gives, as --update would. A folder that has an expected.txt is
// refused. The exit status is check_tasks's.
int init_task(const std::string& folder, const Programs& programs, const CheckSettings& settings, std::ostream& out);

}  // namespace taskcheck
