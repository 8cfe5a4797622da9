#include "feedback_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_writing.h"

namespace adapter {

namespace {

constexpr mode_t kFeedbackMode = 0644;
// Non-blocking, so that a FIFO planted in the folder cannot hold the check.
constexpr int kWriteFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// What the folder holds under `name`, without following a symlink; empty
// when it is a regular file of this user with no second name.
std::string refusal(int folder, const char* name) {
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::string("cannot inspect it: ") + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symlink";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != geteuid()) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (st.st_nlink != 1) return "it has another name (a hard link)";
  return {};
}

// The same checks on the opened file, so that a file swapped in after the
// look-up is caught.
bool is_own_single_file(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

}  // namespace

FeedbackFolder::FeedbackFolder(const char* path) : path_(path) {
  fd_ = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) failure_ = "cannot open the feedback folder " + path_ + ": " + std::strerror(errno);
}

FeedbackFolder::~FeedbackFolder() {
  if (fd_ >= 0) close(fd_);
}

std::string FeedbackFolder::file_path(const char* name) const {
  return path_ + (path_.empty() || path_.back() != '/' ? "/" : "") + name;
}

bool FeedbackFolder::write(const char* name, const std::string& text, std::string& why) const {
  const std::string where = file_path(name);
  int fd = openat(fd_, name, kWriteFlags | O_CREAT | O_EXCL, kFeedbackMode);
  if (fd >= 0) {
    if (fchmod(fd, kFeedbackMode) != 0) {  // whatever the umask
      why = "cannot set the mode of " + where + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
  } else if (errno == EEXIST) {
    const std::string refused = refusal(fd_, name);
    if (!refused.empty()) return why = "refused to write " + where + ": " + refused, false;
    fd = openat(fd_, name, kWriteFlags);
    if (fd >= 0 && (!is_own_single_file(fd) || ftruncate(fd, 0) != 0)) {
      close(fd);
      return why = "refused to write " + where + ": it changed while it was opened", false;
    }
  }
  if (fd < 0) return why = "cannot write " + where + ": " + std::strerror(errno), false;
  const bool written = write_all(fd, text);
  const int saved = errno;
  if (close(fd) != 0 || !written) {
    why = "cannot write " + where + ": " + std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

bool FeedbackFolder::make_absent(const char* name, std::string& why) const {
  struct stat st;
  if (fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return true;
  const std::string where = file_path(name);
  const std::string refused = refusal(fd_, name);
  if (!refused.empty()) return why = "found " + where + ", which no check of this adapter made: " + refused, false;
  if (unlinkat(fd_, name, 0) != 0 && errno != ENOENT)
    return why = "cannot remove " + where + ": " + std::strerror(errno), false;
  return true;
}

}  // namespace adapter
