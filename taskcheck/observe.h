// Runs one check of a task as its program would be run by a judge or a
// setter, and sees what it leaves: the exit code and the content, which is
// the eval record for scorer and the comparators, standard output then
// standard error for run and trace. A check writes nothing outside its
// scratch folder: the report that scorer writes and the output file of trace
// go there whatever path the block names (only /dev/null and /dev/full are
// used as they are), a message naming such a file shows the name as the
// block wrote it, and the file follows the content as a line "report: " or
// "output: " with its bytes escaped ("no report", "no output" when none was
// written).
#pragma once

#include <string>

#include "private_directory.h"
#include "task_file.h"

namespace taskcheck {

enum class CheckKind {
  record,   // scorer and the seven comparators: the content is the eval record
  console,  // run: <program> [<standard input>]; standard output, then standard error
  trace,    // trace with its own arguments; it must leave no record
};

// False for a program name that no check can name.
bool check_kind_of(const std::string& program, CheckKind& kind);

struct Observation {
  int exit_code = -1;   // -1 when the program did not exit normally
  std::string content;  // meaningful when `problem` is empty
  std::string problem;  // why the check fails whatever it expects; empty if none
  bool full_marks = false;  // the record's verdict accepts, with score 10
};

// The record goes to a path of this check's own in `scratch`, named by `tag`
// (unique among the checks that share the folder) and given to the program
// in EVAL_RECORD: the check never meets /tmp/_eval.score nor any other check.
// A file the block names that is a FIFO, a socket or a device is refused
// before the check starts. The check runs in a process group of its own,
// killed with everything in it after `timeout_seconds` (0: no limit).
Observation observe(const Block& block, const std::string& folder, const std::string& executable,
                    const PrivateDirectory& scratch, const std::string& tag, unsigned timeout_seconds);

}  // namespace taskcheck
