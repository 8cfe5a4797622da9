// A child process run to its end: a program started with exec, or a forked
// child that runs a function. The caller gives what the child starts with
// (arguments, environment, working folder, standard input) and gets back its
// end (exit code or signal) and both its output streams whole, drained
// together with poll so that neither pipe can fill and stall the child.
// Every call that a signal can interrupt is retried on EINTR.
//
// Between fork and exec only async-signal-safe calls are made (everything is
// prepared before the fork), so a threaded program may run children from any
// thread. A function child is the exception: it runs whatever the function
// does, so only a single-threaded caller, or a function that keeps to such
// calls, may use it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The exit codes of a child that never ran the caller's program or function.
inline constexpr int kChildSetUpFailed = 126;  // its set-up failed: working folder, input file, set_up, streams
inline constexpr int kChildNotStarted = 127;   // exec failed: no such program, or not executable

// Whose process group the child is in, and so what a kill reaches.
enum class ChildGroup {
  // The caller's: a judging system that kills the caller's group kills the
  // child too; the timeout and ChildWatch::end kill the child alone.
  callers,
  // One of its own, led by the child: the timeout and ChildWatch::end kill
  // the whole group, so whatever the child started ends with it.
  own,
};

// The child now running, for a caller that must end it early, e.g. from a
// signal handler. Give one to ChildOptions::watch; it names the child from
// just after the fork until the child is reaped (never a reused pid: the
// watch is cleared while the ended child still holds its pid).
class ChildWatch {
 public:
  // Async-signal-safe. Sends SIGKILL to the child (to its group when it has
  // its own); does nothing when no child runs. The run then ends as usual,
  // with the child's end by SIGKILL in its wait status.
  void end() const noexcept;
  // The running child's pid; 0 when none runs. Async-signal-safe.
  pid_t pid() const noexcept;

 private:
  friend struct ChildWatchAccess;
  std::atomic<pid_t> target_{0};  // the pid, or minus the group's id; 0 for none
  static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler reads it");
};

// Runs in the child right after the fork (after it joined its own group, if
// asked), before anything else: for set-up only the caller knows, such as a
// mount namespace. Returns nullptr when all went well; else the name of the
// step that failed, with errno set, and the child ends with kChildSetUpFailed
// and ChildResult::failure "<step>: <strerror(errno)>". Must keep to
// async-signal-safe calls.
using ChildSetUp = const char* (*)(void* context);

struct ChildOptions {
  // The child's whole environment, "NAME=value" each; nullopt keeps the
  // caller's.
  std::optional<std::vector<std::string>> environment;
  // The folder the child starts in; empty keeps the caller's.
  std::string working_folder;
  // The bytes the child reads on standard input, then the end of the file.
  // Written as the child reads them; a child that stops reading (or exits)
  // leaves the rest unwritten, and the caller gets no SIGPIPE.
  std::string input;
  // When not empty, standard input is this file, opened by the child in its
  // working folder (so a FIFO without a writer blocks the child, not the
  // caller, and the timeout covers it); `input` is then unused.
  std::string input_file;
  // Milliseconds from the start after which a child still running (or still
  // holding its pipes) is killed with SIGKILL, as `group` says; 0 for none.
  int timeout_ms = 0;
  ChildGroup group = ChildGroup::callers;
  ChildSetUp set_up = nullptr;
  void* set_up_context = nullptr;
  ChildWatch* watch = nullptr;  // nullptr: nobody ends the child early
  // When set, the child keeps only its standard streams and these
  // descriptors: every other one is closed in the child before the exec or
  // the function, so that a forked function holds none of the caller's pipes,
  // folders or files (and needs no open files for them). nullopt keeps
  // whatever the child inherits.
  std::optional<std::vector<int>> kept_descriptors;
};

// How a run went wrong before the caller's program or function could run.
enum class ChildFault {
  none,         // it ran; see wait_status
  not_run,      // no child: a pipe or fork failed (failure says which, and why)
  set_up,       // the child ended with kChildSetUpFailed before exec or the function
  not_started,  // exec failed; the child ended with kChildNotStarted
};

struct ChildResult {
  ChildFault fault = ChildFault::not_run;
  std::string failure;     // for a fault: what failed and why, as in "cannot run /x: No such file or directory"
  int wait_status = 0;     // as waitpid gives it; meaningful unless the fault is not_run
  bool timed_out = false;  // the timeout killed the child
  std::string out, err;    // everything the child wrote on standard output and standard error

  bool exited() const;    // the child ended by exit (any fault but not_run included)
  int exit_code() const;  // its exit code when exited(), else -1
  bool killed() const;    // the child ended by a signal
  int signal() const;     // that signal when killed(), else 0
};

// Starts the program argv[0] (a path: no PATH look-up; see find_program in
// program_paths.h) with the arguments argv[1..] and argv[0] as its own name,
// and waits for its end. An empty argv is a not_run fault.
ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Forks a child that runs `body` with its streams set as for a program, then
// flushes every stdio stream and ends with `body`'s return value as its exit
// code (at-exit routines do not run; `body` may also end the process itself,
// with exit() and its at-exit routines). The caller's stdio buffers are
// flushed before the fork, so that nothing buffered is written twice.
ChildResult run_function(const std::function<int()>& body, const ChildOptions& options = {});

// Forks a child for each body at once, all from the calling thread, as
// run_function would, and waits for every one, draining all their pipes
// together: for work shared among processes by one thread, where a thread
// per run_function would fork from a threaded caller. The results are in the
// bodies' order. The options hold for every child, but for `input` and
// `input_file` (each child's standard input is empty). With ChildGroup::own
// the children share one group, which `watch` names (ChildWatch::pid gives
// its leader) and ChildWatch::end and the timeout kill whole; with the
// caller's group `watch` is unused, and the timeout kills the children still
// running when it comes.
std::vector<ChildResult> run_functions(const std::vector<std::function<int()>>& bodies,
                                       const ChildOptions& options = {});
