// How a signal ends an adapter in the middle of a check: the checker first,
// then the private folder, then the adapter itself, with its protocol's
// judge error. The folder cleanup (folder_cleanup.h) removes the folders
// and ends the process; it ends only the children it was told of by pid,
// which the child module's run, blocked until its child ends, cannot tell
// it. So a handler in front of the cleanup's ends the checker that the run's
// watch names, and waits for it, before the cleanup runs.
#pragma once

#include "child_process.h"

namespace adapter {

// The watch that every check of this process runs its checker under.
ChildWatch& checker_watch();

// From here on SIGTERM, SIGHUP, SIGINT and SIGPIPE end the checker, remove
// the private folders, write `last_line` to standard error and end the
// process with `status`.
void end_checks_on_signals(int status, const char* last_line);

}  // namespace adapter
