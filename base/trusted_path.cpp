/*
 * Walks a path one component at a time, holding an open descriptor on the directory reached and
 * judging a directory before going on to the next component. run takes components off the front of
 * pending_, enter moves dir_ forward, and follow_link puts a link's target back on the front to be
 * walked like the rest. refuse and fail leave the reason in result_ and return false, which ends
 * the walk; arrive hands dir_ over. A Walk serves one path, since links_ and result_ are not
 * reset.
 */
#include "trusted_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// As many symlinks as Linux follows in one path.
constexpr int kMostLinks = 40;

std::string uid_text(uid_t uid) { return " (uid " + std::to_string(static_cast<unsigned long>(uid)) + ")"; }

// The folder `levels` above `folder`, for messages only.
std::string folder_above(std::string folder, int levels) {
  // For "/a/b", one level gives "/a" and two give "/"; further levels stay at "/".
  for (int i = 0; i < levels; ++i) {
    const std::size_t slash = folder.find_last_of('/');
    folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
  }
  return folder;
}

// One walk of one path. `dir_` is always the directory reached so far, and
// `shown_` its path as walked, for messages.
class Walk {
 public:
  Walk() = default;
  ~Walk() {
    if (dir_ >= 0) close(dir_);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  TrustedPlace run(const char* path, bool for_file);

 private:
  bool start_at_root();
  bool start_here();
  bool enter(const std::string& component);
  bool follow_link(const std::string& component);
  bool judge(int fd, const std::string& shown);
  TrustedPlace arrive(const std::string& name);
  bool refuse(const std::string& why);
  bool fail(const std::string& shown, int error);
  std::string joined(const std::string& component) const {
    if (shown_.empty()) return component;
    return shown_ == "/" ? "/" + component : shown_ + "/" + component;
  }

  int dir_ = -1;
  std::string shown_;
  std::string pending_;  // what is left of the path: components, '/' between them
  int links_ = 0;
  TrustedPlace result_;
};

bool Walk::refuse(const std::string& why) {
  result_.status = PlaceStatus::refused;
  result_.why = why;
  return false;
}

bool Walk::fail(const std::string& shown, int error) {
  result_.status = PlaceStatus::unreachable;
  result_.why = shown + ": " + std::strerror(error);
  return false;
}

bool Walk::judge(int fd, const std::string& shown) {
  struct stat st;
  if (fstat(fd, &st) != 0) return fail(shown, errno);
  if (!is_trusted_owner(st.st_uid)) return refuse(shown + " is owned by another user" + uid_text(st.st_uid));
  // For a trusted owner, mode 1777 passes and 0775 is refused: the sticky bit keeps other users
  // from renaming or removing entries that are not theirs.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
    return refuse(shown + " is writable by group or others and not sticky");
  return true;
}

// An absolute link target restarts a walk already under way, so the directory held until then is
// closed first.
bool Walk::start_at_root() {
  if (dir_ >= 0) close(dir_);
  dir_ = open("/", kLookupDirectoryFlags);
  shown_.assign(1, '/');
  return dir_ >= 0 ? judge(dir_, shown_) : fail(shown_, errno);
}

// The working folder and every folder above it, each reached from the one
// below through "..", up to the one that is its own parent.
bool Walk::start_here() {
  dir_ = open(".", kLookupDirectoryFlags);
  if (dir_ < 0) return fail(".", errno);
  char buffer[PATH_MAX];
  // This text serves messages only, so a failing getcwd does not end the walk: levels 0, 1 and 2
  // are then shown as ".", ".." and "../..".
  const std::string here = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  // A second descriptor does the climbing, so that dir_ stays on the working folder, where the
  // first component is looked up.
  int at = openat(dir_, ".", kLookupDirectoryFlags);
  struct stat at_status;
  if (at < 0 || fstat(at, &at_status) != 0) {
    if (at >= 0) close(at);
    return fail(".", errno);
  }
  bool trusted = true;
  for (int level = 0;; ++level) {
    std::string shown = here.empty() ? (level == 0 ? "." : "..") : folder_above(here, level);
    for (int i = 1; here.empty() && i < level; ++i) shown += "/..";
    if (!(trusted = judge(at, shown))) break;
    const int up = openat(at, "..", kLookupDirectoryFlags);
    struct stat up_status;
    if (up < 0 || fstat(up, &up_status) != 0) {
      trusted = fail(shown + "/..", errno);
      if (up >= 0) close(up);
      break;
    }
    close(at);
    at = up;
    // Device and inode are compared together, because an inode number alone can repeat on another
    // file system.
    if (up_status.st_dev == at_status.st_dev && up_status.st_ino == at_status.st_ino) break;
    at_status = up_status;
  }
  close(at);
  return trusted;
}

bool Walk::enter(const std::string& component) {
  const int next = openat(dir_, component.c_str(), kLookupDirectoryFlags | O_NOFOLLOW);
  if (next < 0) {
    // Kept before fstatat can overwrite it. With O_NOFOLLOW and O_DIRECTORY a symlink makes openat
    // fail, so links are recognised only on this failing branch.
    const int error = errno;
    struct stat st;
    if (fstatat(dir_, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      return follow_link(component);
    return fail(joined(component), error);
  }
  const std::string shown = joined(component);
  if (!judge(next, shown)) {
    close(next);
    return false;
  }
  close(dir_);
  dir_ = next;
  shown_ = shown;
  return true;
}

// The link's directory is trusted, so only the link's owner could have made
// or replaced it, and what it says is that owner's choice.
bool Walk::follow_link(const std::string& component) {
  struct stat link;
  if (fstatat(dir_, component.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return fail(joined(component), errno);
  if (!is_trusted_owner(link.st_uid))
    return refuse(joined(component) + " is a symlink of another user" + uid_text(link.st_uid));
  // The count spans the whole walk, so two links that name each other end it: the 40th link is
  // followed, the 41st gives ELOOP.
  if (++links_ > kMostLinks) return fail(joined(component), ELOOP);
  char target[PATH_MAX];
  const ssize_t length = readlinkat(dir_, component.c_str(), target, sizeof target);
  if (length < 0) return fail(joined(component), errno);
  // readlinkat cuts a long target without an error, so a completely filled buffer may hold only
  // part of it.
  if (static_cast<std::size_t>(length) >= sizeof target || length == 0) return fail(joined(component), ENAMETOOLONG);
  // What is left is empty or begins with '/', so the two join cleanly: target "../c" before "/d"
  // gives "../c/d". A relative target continues from dir_, which is still the link's own
  // directory.
  pending_ = std::string(target, static_cast<std::size_t>(length)) + pending_;
  return target[0] == '/' ? start_at_root() : true;
}

TrustedPlace Walk::arrive(const std::string& name) {
  result_.status = PlaceStatus::trusted;
  result_.dir = dir_;
  result_.name = name;
  result_.why.clear();
  // The descriptor now belongs to the result; without this the destructor would close it under the
  // caller.
  dir_ = -1;
  return result_;
}

TrustedPlace Walk::run(const char* path, bool for_file) {
  if (path[0] == '\0') return fail("\"\"", ENOENT), result_;
  pending_ = path;
  if (!(pending_[0] == '/' ? start_at_root() : start_here())) return result_;
  for (;;) {
    const std::size_t begin = pending_.find_first_not_of('/');
    if (begin == std::string::npos) {
      if (for_file) return fail(shown_.empty() ? "." : shown_, EISDIR), result_;
      return arrive("");
    }
    const std::size_t end = pending_.find('/', begin);
    const std::string component = pending_.substr(begin, end - begin);
    // The slash stays in front: "/usr//lib" yields "usr" and leaves "//lib". In "a/" the component
    // "a" therefore does not count as last, and is entered as a directory.
    pending_.erase(0, end == std::string::npos ? std::string::npos : end);
    if (for_file && end == std::string::npos) {
      if (component == "." || component == "..") return fail(joined(component), EISDIR), result_;
      struct stat st;
      // A failing fstatat counts as no link, so a file that does not exist yet still gets its
      // place.
      const bool is_link = fstatat(dir_, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      if (!is_link) return arrive(component);
      if (!follow_link(component)) return result_;
      continue;
    }
    if (component == ".") continue;
    if (!enter(component)) return result_;
  }
}

}  // namespace

bool is_trusted_owner(uid_t owner) { return owner == 0 || owner == geteuid(); }

TrustedPlace trusted_place_of_file(const char* path) { return Walk().run(path, true); }

TrustedPlace trusted_directory(const char* path) { return Walk().run(path, false); }
