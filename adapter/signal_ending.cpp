/*
 * Puts a handler in front of the folder cleanup's for four signals. Set-up saves the cleanup's
 * actions, and the handler later calls the saved one for the signal that came.
 */
#include "signal_ending.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "folder_cleanup.h"

namespace adapter {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

ChildWatch watch;
struct sigaction cleanup_actions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
std::atomic<pid_t> owner{0};

void end_checker_first(int signal) {
  // A forked child inherits this handler but has another pid, so it skips the checker.
  if (getpid() == owner.load()) {
    if (const pid_t checker = watch.pid(); checker > 0) {
      watch.end();
      // EINTR alone repeats the wait; ECHILD, for a checker already reaped, ends it.
      while (waitpid(checker, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    if (kEndingSignals[i] == signal) cleanup_actions[i].sa_handler(signal);
}

}  // namespace

ChildWatch& checker_watch() { return watch; }

void end_checks_on_signals(int status, const char* last_line) {
  // Must come first: the sigaction calls below save what it installed.
  end_on_signals(status, last_line);
  owner = getpid();
  struct sigaction action {};
  action.sa_handler = end_checker_first;
  sigemptyset(&action.sa_mask);
  // Blocks all four while the handler runs, so that a second one cannot interrupt it.
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &action, &cleanup_actions[i]);
}

}  // namespace adapter
