#include "stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "folder_cleanup.h"

namespace taskcheck {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kMostWatched = 256;

std::atomic<bool> stop_asked{false};
std::array<std::atomic<const ChildWatch*>, kMostWatched> watched{};

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

// Ends every watched check until none is left: a check that asked
// stopping() just before the stop began still starts its child, and is
// ended on a later round. Bounded, so that a child that cannot die does not
// keep taskcheck alive.
void end_watched_checks() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (bool any = true; any && std::chrono::steady_clock::now() < give_up;) {
    any = false;
    for (const auto& slot : watched)
      if (const ChildWatch* watch = slot.load()) {
        watch->end();
        any = true;
      }
    if (any) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The stop itself: the checks ended, then the signal raised again in this
// thread alone, where folder_cleanup's handler removes the folders and ends
// the process.
[[noreturn]] void take_stop_signals() {
  const sigset_t set = stop_signal_set();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  stop_asked = true;
  end_watched_checks();
  const std::string line = std::string("taskcheck: stopped: ") + strsignal(signal);
  end_on_signals(128 + signal, line.c_str());
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  pthread_kill(pthread_self(), signal);
  for (;;) pause();
}

}  // namespace

void stop_on_signals() {
  // SIGPIPE, which only a write can raise in the thread that writes, goes
  // to the cleanup's handler directly.
  end_on_signals(128 + SIGPIPE, (std::string("taskcheck: stopped: ") + strsignal(SIGPIPE)).c_str());
  const sigset_t set = stop_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(take_stop_signals).detach();
}

bool stopping() { return stop_asked.load(); }

void wait_if_stopping() {
  while (stopping()) pause();
}

WatchedCheck::WatchedCheck(const ChildWatch& watch) : slot_(-1) {
  for (std::size_t i = 0; i < watched.size(); ++i) {
    const ChildWatch* empty = nullptr;
    if (watched[i].compare_exchange_strong(empty, &watch)) {
      slot_ = static_cast<int>(i);
      return;
    }
  }
}

WatchedCheck::~WatchedCheck() {
  if (slot_ >= 0) watched[static_cast<std::size_t>(slot_)] = nullptr;
}

const char* unblock_stop_signals(void*) {
  const sigset_t set = stop_signal_set();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  return nullptr;
}

}  // namespace taskcheck
