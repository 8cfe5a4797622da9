#include "folder_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr int kMostFolders = 16;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

enum SlotState : int { kFree, kFilling, kKept };

// Everything the handler needs of one folder, made before the folder is
// handed out: the listing stream is opened then, so the handler opens and
// allocates nothing.
struct KeptFolder {
  std::atomic<int> state{kFree};
  int holder = -1;
  DIR* listing = nullptr;  // on its own descriptor of the folder
  char name[NAME_MAX + 1] = {};
};

KeptFolder folders[kMostFolders];

// The process that installed the handlers; a forked child is another.
std::atomic<pid_t> owner{0};
std::atomic<int> ending_status{0};
char ending_line[512];
std::atomic<std::size_t> ending_length{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the signal handler reads these without a lock");

// Blocks the ending signals in this thread for its lifetime, so that the
// handler never meets a folder or the last line half changed.
class SignalsWait {
 public:
  SignalsWait() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsWait() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsWait(const SignalsWait&) = delete;
  SignalsWait& operator=(const SignalsWait&) = delete;

 private:
  sigset_t before_;
};

bool is_dot_entry(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Async-signal-safe: the stream was opened beforehand and nothing else reads
// it. Entries removed during a pass may hide others from it, so passes go
// on until one removes nothing; only files are ever made in a private folder,
// and anything else keeps the folder.
void remove_folder(KeptFolder& folder) {
  const int fd = dirfd(folder.listing);
  for (bool removed = true; removed;) {
    removed = false;
    rewinddir(folder.listing);
    while (const dirent* entry = readdir(folder.listing))
      if (!is_dot_entry(entry->d_name) && unlinkat(fd, entry->d_name, 0) == 0) removed = true;
  }
  unlinkat(folder.holder, folder.name, AT_REMOVEDIR);
}

void on_ending_signal(int signal) {
  if (getpid() != owner.load()) {
    // A forked child: the default action, once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  for (KeptFolder& folder : folders)
    if (folder.state.load() == kKept) remove_folder(folder);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, ending_line, ending_length.load());
  _exit(ending_status.load());
}

}  // namespace

void end_on_signals(int status, const char* last_line) {
  const SignalsWait wait;
  std::size_t length = std::strlen(last_line);
  if (length > sizeof ending_line - 1) length = sizeof ending_line - 1;
  std::memcpy(ending_line, last_line, length);
  ending_line[length] = '\n';
  ending_length = length + 1;
  ending_status = status;
  owner = getpid();
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

int keep_for_cleanup(int holder, int folder, const char* name) {
  const SignalsWait wait;
  const int listing_fd = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* listing = listing_fd >= 0 ? fdopendir(listing_fd) : nullptr;
  if (listing == nullptr && listing_fd >= 0) close(listing_fd);
  const bool fits = std::strlen(name) < sizeof folders[0].name;
  for (int slot = 0; listing != nullptr && fits && slot < kMostFolders; ++slot) {
    int free = kFree;
    if (!folders[slot].state.compare_exchange_strong(free, kFilling)) continue;
    KeptFolder& kept = folders[slot];
    kept.holder = holder;
    kept.listing = listing;
    std::strcpy(kept.name, name);
    kept.state = kKept;
    return slot;
  }
  if (listing != nullptr) closedir(listing);
  unlinkat(holder, name, AT_REMOVEDIR);
  close(holder);
  return -1;
}

void clean_up(int slot) {
  const SignalsWait wait;
  KeptFolder& kept = folders[slot];
  kept.state = kFilling;
  remove_folder(kept);
  closedir(kept.listing);
  close(kept.holder);
  kept.listing = nullptr;
  kept.holder = -1;
  kept.state = kFree;
}
