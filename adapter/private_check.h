// One check in a directory of its own: the checker runs in a child process
// (the child module's forked function, in the adapter's process group, so
// that a judging system that kills the group kills it too) whose
// EVAL_RECORD names a file there.
#pragma once

#include <string>

#include "child_process.h"
#include "judgement.h"
#include "private_directory.h"

namespace adapter {

// The three files as the checker is given them; the checker's standard input
// is the file `standard_input` names in `dir`, or empty.
struct CheckFiles {
  std::string input, output, answer;
  std::string standard_input;
};

// The watch that every check of this process runs its checker under: the
// folder cleanup's signal handler (folder_cleanup.h) ends the checker with it
// before it removes the folder.
ChildWatch& checker_watch();

// Runs `checker` on the files with its record in `dir`.
CheckResult run_private_check(const PrivateDirectory& dir, const KitChecker& checker, const CheckFiles& files);

// Copies this process's standard input whole into the file `name` of `dir`,
// made new there; false with errno set when it cannot.
bool copy_standard_input(const PrivateDirectory& dir, const char* name);

}  // namespace adapter
