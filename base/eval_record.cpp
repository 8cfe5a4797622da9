#include "eval_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// A directory such as /tmp, where every user may create files and only a
// file's owner or the directory's owner may remove it.
bool is_shared(const struct stat& dir) { return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0; }

// In a shared directory only files of this user or of the directory's owner
// are trusted: anyone else's could be rewritten after the check.
bool owner_is_trusted(uid_t owner, const struct stat& dir) {
  return !is_shared(dir) || owner == geteuid() || owner == dir.st_uid;
}

// The directory that holds the record is opened so that every later step
// looks the record up in that same directory, whatever happens to the name.
struct RecordPlace {
  int dir = -1;
  struct stat dir_status {};
  const char* name = nullptr;
};

bool open_place(const char* path, RecordPlace& place) {
  const char* slash = std::strrchr(path, '/');
  place.name = slash == nullptr ? path : slash + 1;
  char dir[PATH_MAX];
  const std::size_t length = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (length >= sizeof dir) return false;
  std::memcpy(dir, path, length);
  dir[length] = '\0';
  place.dir = open(slash == nullptr ? "." : length == 0 ? "/" : dir, kLookupDirectoryFlags);
  if (place.dir < 0) return false;
  if (fstat(place.dir, &place.dir_status) == 0) return true;
  close(place.dir);
  place.dir = -1;
  return false;
}

// Whether the record's name is a symlink, looked up in the opened directory.
// An open with O_NOFOLLOW refuses a symlink with an errno of each system's
// own (ELOOP on Linux, EMLINK on FreeBSD, EFTYPE on NetBSD), so the refusal
// is known by the file's type instead. Keeps errno.
bool names_link(const RecordPlace& place, struct stat& link) {
  const int saved = errno;
  const bool is_link = fstatat(place.dir, place.name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
  errno = saved;
  return is_link;
}

// The kernel's own rule for symlinks in a shared directory, applied whatever
// the machine's fs.protected_symlinks says: follow only a link of this user
// or of the directory's owner.
bool may_follow(const struct stat& link, const RecordPlace& place) {
  return owner_is_trusted(link.st_uid, place.dir_status);
}

// A regular file that the check did not make itself, or that it did but
// someone could still rewrite, must not carry its verdict: in a shared
// directory one of another user (the kernel's fs.protected_regular rule,
// applied whatever the machine says), and anywhere one with a second name.
// A trusted link's target is its owner's choice, so only the second name
// counts there.
bool is_ours_to_write(int fd, const RecordPlace& place, bool through_link) {
  struct stat record;
  if (fstat(fd, &record) != 0) return false;
  if (!S_ISREG(record.st_mode)) return true;
  return record.st_nlink == 1 && (through_link || owner_is_trusted(record.st_uid, place.dir_status));
}

// Without truncation, which must wait for the lock. Non-blocking, so that a
// FIFO with no reader fails at once instead of waiting for one.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NONBLOCK;

// An open that failed on something that is there: a record this check may
// not empty, for whatever reason, is refused; a directory in its place is no
// record, and is treated as one that cannot be created.
bool refuses_existing(const RecordPlace& place) {
  struct stat existing;
  return errno == ENXIO ||
         (fstatat(place.dir, place.name, &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(existing.st_mode));
}

int open_in_place(const RecordPlace& place, bool& refused) {
  bool through_link = false;
  int fd = openat(place.dir, place.name, kOpenFlags | O_NOFOLLOW, 0666);
  struct stat link;
  if (fd < 0 && names_link(place, link)) {
    if (!may_follow(link, place)) {
      refused = true;
      return -1;
    }
    through_link = true;
    fd = openat(place.dir, place.name, kOpenFlags, 0666);
  }
  if (fd < 0) {
    refused = refuses_existing(place);
    return -1;
  }
  if (!is_ours_to_write(fd, place, through_link)) {
    close(fd);
    refused = true;
    return -1;
  }
  return fd;
}

// The directory's descriptor took the lowest free number; the record takes
// it back, before the lock, which closing a second descriptor of the record
// would release.
int open_unlocked(const char* path, bool& refused) {
  RecordPlace place;
  if (!open_place(path, place)) return -1;
  const int fd = open_in_place(place, refused);
  close(place.dir);
  if (fd < 0) return fd;
  const int lowest = fcntl(fd, F_DUPFD, 0);
  close(fd);
  return lowest;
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
