// taskcheck stopped by SIGINT, SIGTERM or SIGHUP: every running check is
// killed with its process group, no new one starts, the scratch folders are
// removed (folder_cleanup.h), and taskcheck ends with 128 plus the signal's
// number after the line "taskcheck: stopped: <the signal's name>".
//
// One thread of taskcheck's own takes those signals, which every other
// thread blocks: it may then end the checks with calls that a signal
// handler could not make. Children inherit the blocked signals, so a child
// gives unblock_stop_signals as its set-up (ChildOptions::set_up), and a
// forked child that runs no exec calls it first.
#pragma once

#include "child_process.h"

namespace taskcheck {

// Call first in main, before any thread or child is made.
void stop_on_signals();

// Whether a signal asked taskcheck to stop: start no new check.
bool stopping();

// Once stopping, waits here for the stop to end the process: the checks
// ended by it must not be reported as if they had failed.
void wait_if_stopping();

// A check whose child the stop must end, from before its start (give the
// same watch to ChildOptions::watch) to its end. Ask stopping() after making
// it: a check started after the stop began is ended too. At most 256 at once;
// one more is not watched.
class WatchedCheck {
 public:
  explicit WatchedCheck(const ChildWatch& watch);
  ~WatchedCheck();
  WatchedCheck(const WatchedCheck&) = delete;
  WatchedCheck& operator=(const WatchedCheck&) = delete;

 private:
  int slot_;
};

// The stop signals unblocked in this thread; async-signal-safe, and always
// succeeds (a ChildSetUp: returns nullptr).
const char* unblock_stop_signals(void* unused = nullptr);

}  // namespace taskcheck
