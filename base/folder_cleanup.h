// The removal of a process's private folders (PrivateDirectory): when each
// is done with, and when a signal ends the process in the middle of a check.
//
// A program that starts checkers in private folders (the adapter, taskcheck)
// calls end_on_signals once, early. From then on SIGTERM, SIGHUP, SIGINT and
// SIGPIPE make the process, in this order:
//   1. remove every private folder it made and has not yet removed, by
//      descriptor: each file in it with unlinkat on the folder's own
//      descriptor, then the folder with unlinkat on the descriptor of the
//      directory that holds it. A folder whose name was swapped for a
//      symlink is therefore never followed: the swapped name is no
//      directory, so nothing outside the folder is removed;
//   2. write the last line, and a line feed, to standard error in one write
//      (lost if that fails: a SIGPIPE on standard error still ends here);
//   3. end with the status given, at once (_exit: no at-exit routines, no
//      flush of the C library's buffers).
// A child that must end before its folder goes (a checker still writing
// there) is the caller's to end first: its own handler, installed after
// end_on_signals with sigaction keeping the old action, ends the child
// (ChildWatch::end of child_process.h), waits for it, and then calls the
// old action's handler, as the adapter does.
//
// All of it is async-signal-safe: the handler allocates nothing, takes no
// lock of the C library, and uses only descriptors and directory streams
// opened when each folder was made. While the handler runs, the four signals
// wait. A child forked without exec keeps the handler, but a signal there
// ends it by the signal's default action and touches nothing of its
// parent's; an exec resets it.
#pragma once

#include <sys/types.h>

// Installs the handlers; called again, changes the status and the line (the
// adapter chooses them once it knows its protocol). The line, cut to 511
// bytes, is written without the caller's help: no message is formatted then.
void end_on_signals(int status, const char* last_line);

// For PrivateDirectory only. Keeps the new, empty folder `name` in the
// directory `holder`, open as `folder`, for removal. `holder` passes to the
// cleanup, which closes it; `folder` stays the caller's, and the cleanup lists
// the folder on a descriptor of its own. -1 when 16 folders are kept already
// or the folder cannot be listed: the folder is then removed and `holder`
// closed at once, and the caller reports the failure.
int keep_for_cleanup(int holder, int folder, const char* name);

// Removes the kept folder `slot` now, as the signal handler would, and
// closes its descriptors; the signals wait meanwhile.
void clean_up(int slot);
