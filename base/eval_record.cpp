#include "eval_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "trusted_path.h"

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

// An entry's kind, as a refusal names it.
const char* kind_of(mode_t mode) {
  if (S_ISREG(mode)) return "file";
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  if (S_ISDIR(mode)) return "directory";
  if (S_ISLNK(mode)) return "symlink";
  return "entry";
}

std::string uid_text(uid_t uid) { return "(uid " + std::to_string(static_cast<unsigned long>(uid)) + ")"; }

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// One open of the record in its trusted directory; the refusal's rule, if
// any, in `rule`.
class RecordOpen {
 public:
  RecordOpen(int dir, const std::string& name) : dir_(dir), name_(name) {}
  int run();
  bool refused() const { return !rule_.empty(); }
  const std::string& rule() const { return rule_; }

 private:
  int refuse(const std::string& rule, int fd = -1) {
    if (fd >= 0) close(fd);
    rule_ = rule;
    return -1;
  }
  int open_existing(const struct stat& seen);
  int create();
  int judge(int fd);

  int dir_;
  std::string name_;
  std::string rule_;
  bool again_ = false;  // the entry changed under the open: look at it again
};

// Non-blocking, so that a FIFO with no reader fails at once instead of
// waiting for one; never through a symlink, which the walk has resolved.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// An entry that someone else made or changed meanwhile is looked at again,
// a few times at most.
constexpr int kMostRounds = 3;

int RecordOpen::run() {
  for (int round = 0; round < kMostRounds; ++round) {
    again_ = false;
    struct stat seen;
    const bool exists = fstatat(dir_, name_.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return -1;
    const int fd = exists ? open_existing(seen) : create();
    if (!again_) return fd;
  }
  return refuse("it changed " + std::to_string(kMostRounds) + " times while being opened");
}

// Another user's entry is refused before it is opened: opening a device or
// a FIFO can itself act. The decision is then made again on the descriptor.
int RecordOpen::open_existing(const struct stat& seen) {
  if (!is_trusted_owner(seen.st_uid))
    return refuse(std::string("it is a ") + kind_of(seen.st_mode) + " of another user " + uid_text(seen.st_uid));
  // A directory of root or of this user is no record: as one that cannot be
  // made.
  if (S_ISDIR(seen.st_mode)) return -1;
  const int fd = openat(dir_, name_.c_str(), kOpenFlags);
  if (fd >= 0) return judge(fd);
  again_ = errno == ENOENT;
  if (again_ || errno == EISDIR) return -1;
  if (errno == ENXIO && S_ISFIFO(seen.st_mode)) return refuse("it is a FIFO without a reader");
  return refuse(std::string("it cannot be opened for writing: ") + std::strerror(errno));
}

// Made with O_EXCL, so the file is this check's own; mode 0600 until its
// mode is set to 0644, so that no umask lets another user open it between.
int RecordOpen::create() {
  const int fd = openat(dir_, name_.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    again_ = errno == EEXIST;
    return -1;
  }
  if (fchmod(fd, 0644) != 0) {
    const int error = errno;
    unlinkat(dir_, name_.c_str(), 0);
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// What may carry this check's verdict: an entry of root or of this user,
// that no one else can write, with no second name through which it could be
// changed after the check. Devices are the system's own and hold nothing
// another user could rewrite, so their mode counts for nothing.
int RecordOpen::judge(int fd) {
  struct stat record;
  if (fstat(fd, &record) != 0) return refuse(std::string("it cannot be examined: ") + std::strerror(errno), fd);
  if (!is_trusted_owner(record.st_uid))
    return refuse(std::string("it is a ") + kind_of(record.st_mode) + " of another user " + uid_text(record.st_uid), fd);
  const bool is_device = S_ISCHR(record.st_mode) || S_ISBLK(record.st_mode);
  if (!is_device && (record.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return refuse("it is writable by group or others (mode " + mode_text(record.st_mode) + ")", fd);
  if (S_ISREG(record.st_mode) && record.st_nlink != 1)
    return refuse("it has " + std::to_string(static_cast<unsigned long>(record.st_nlink)) + " names", fd);
  return fd;
}

// The walk's directory descriptor took the lowest free number; the record
// takes it back, before the lock, which closing a second descriptor of the
// record would release.
int open_unlocked(const char* path, OpenedRecord& record) {
  const TrustedPlace place = trusted_place_of_file(path);
  if (place.status == PlaceStatus::refused) {
    record.refused = true;
    record.why = place.why;
    return -1;
  }
  if (place.status != PlaceStatus::trusted) return -1;
  RecordOpen opening(place.dir, place.name);
  const int fd = opening.run();
  close(place.dir);
  if (opening.refused()) {
    record.refused = true;
    record.why = opening.rule();
    return -1;
  }
  if (fd < 0) return fd;
  const int lowest = fcntl(fd, F_DUPFD, 0);
  if (lowest > fd) {  // already the lowest
    close(lowest);
    return fd;
  }
  close(fd);
  return lowest;
}

// The rule a record that cannot be made ready breaks; empty when it is ready.
std::string make_ready(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
  if (!lock_within_wait(fd)) return "it is still locked by another check after 2 seconds";
  if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return std::string("it cannot be emptied: ") + std::strerror(errno);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::string("it cannot be set to blocking writes");
  return {};
}

}  // namespace

const char* eval_record_path() {
  const char* chosen = std::getenv("EVAL_RECORD");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : default_eval_record_path;
}

OpenedRecord open_eval_record(const char* path) {
  OpenedRecord record;
  const int fd = open_unlocked(path, record);
  if (fd >= 0) {
    record.why = make_ready(fd);
    if (record.why.empty()) {
      record.fd = fd;
      return record;
    }
    close(fd);
    record.refused = true;
  }
  if (record.refused) record.why = std::string("Refused eval record ") + path + ": " + record.why;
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
