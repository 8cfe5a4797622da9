#include "eval_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr long kNanosPerSecond = 1000000000L;
constexpr long kLockWaitNanos = 2 * kNanosPerSecond;
constexpr long kFirstPauseNanos = 100000L;
constexpr long kLongestPauseNanos = 10000000L;

long nanos_since(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * kNanosPerSecond + (now.tv_nsec - start.tv_nsec);
}

// Polls rather than blocks, so that the wait has a bound without a signal.
bool lock_within_wait(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long pause = kFirstPauseNanos;; pause = pause * 2 < kLongestPauseNanos ? pause * 2 : kLongestPauseNanos) {
    if (fcntl(fd, F_SETLK, &lock) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    const long left = kLockWaitNanos - nanos_since(start);
    if (left <= 0) return false;
    const long nap = pause < left ? pause : left;
    const timespec wait{nap / kNanosPerSecond, nap % kNanosPerSecond};
    nanosleep(&wait, nullptr);
  }
}

// The kernel's own rule for symlinks in a shared directory such as /tmp,
// applied whatever the machine's fs.protected_symlinks says: in a sticky
// world-writable directory, follow only a link of this user or of the
// directory's owner.
bool may_follow(const char* path) {
  struct stat link;
  if (lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  char dir[PATH_MAX];
  const char* slash = std::strrchr(path, '/');
  const std::size_t length = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (length >= sizeof dir) return false;
  std::memcpy(dir, path, length);
  dir[length] = '\0';
  struct stat parent;
  if (stat(slash == nullptr ? "." : length == 0 ? "/" : dir, &parent) != 0) return false;
  const bool shared = (parent.st_mode & S_ISVTX) != 0 && (parent.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == parent.st_uid;
}

// Without truncation, which must wait for the lock. Non-blocking, so that a
// FIFO with no reader fails at once instead of waiting for one.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NONBLOCK;

int open_unlocked(const char* path, bool& refused) {
  int fd = open(path, kOpenFlags | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == ELOOP) {
    if (!may_follow(path)) {
      refused = true;
      return -1;
    }
    fd = open(path, kOpenFlags, 0666);
  }
  if (fd >= 0) return fd;
  struct stat existing;
  refused = errno == ENXIO || (errno == EACCES && stat(path, &existing) == 0);
  return -1;
}

bool make_ready(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !lock_within_wait(fd)) return false;
  if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return false;
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

const char* eval_record_path() {
  const char* chosen = std::getenv("EVAL_RECORD");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : default_eval_record_path;
}

OpenedRecord open_eval_record(const char* path) {
  OpenedRecord record{-1, false};
  const int fd = open_unlocked(path, record.refused);
  if (fd < 0) return record;
  if (!make_ready(fd)) {
    close(fd);
    record.refused = true;
    return record;
  }
  record.fd = fd;
  return record;
}

bool write_eval_record(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close_eval_record(int fd, bool whole) {
  struct stat st;
  if (!whole && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Nothing is left to try if even this fails; the caller reports failure.
    [[maybe_unused]] const int emptied = ftruncate(fd, 0);
  }
  return close(fd) == 0 && whole;
}
