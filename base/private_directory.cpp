/*
 * Makes a fresh directory under TMPDIR or /tmp, holds it open by descriptor and leaves its removal
 * to folder_cleanup. The constructor's steps build on each other: check the root, make the
 * directory, open it, register it, then record the maker and the path. A step that fails stops
 * there with its reason in failure_, path_ empty, and fd_ and slot_ at -1, which the destructor
 * tests.
 */
#include "private_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "folder_cleanup.h"
#include "trusted_path.h"

namespace {

constexpr int kMostAttempts = 100;

// Where the folder is made: TMPDIR where it is set and not empty, without
// trailing slashes; /tmp otherwise.
std::string temporary_root(bool& chosen) {
  const char* variable = std::getenv("TMPDIR");
  chosen = variable != nullptr && variable[0] != '\0';
  std::string root = chosen ? variable : "/tmp";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string absolute(const std::string& path) {
  if (path[0] == '/') return path;
  char here[PATH_MAX];
  return ::getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + path : path;
}

// A name nobody else can have made on purpose matters little: the folder is
// made with mkdirat, which never reuses or follows what is there, so a name
// taken is only tried again.
std::string random_name(const char* prefix) {
  static std::atomic<unsigned long> drawn{0};
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long mixed = static_cast<unsigned long long>(now.tv_nsec) * 6364136223846793005ULL ^
                             static_cast<unsigned long long>(now.tv_sec) ^
                             (static_cast<unsigned long long>(getpid()) << 20) ^ (drawn++ * 0x9E3779B97F4A7C15ULL);
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = std::string(prefix) + "-";
  // sizeof letters counts the closing NUL, so the base is 62: mixed = 63 gives "bb", then six 'a'.
  for (int i = 0; i < 8; ++i, mixed /= sizeof letters - 1) name += letters[mixed % (sizeof letters - 1)];
  return name;
}

bool is_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

PrivateDirectory::PrivateDirectory(const char* prefix) {
  bool chosen = false;
  const std::string root = temporary_root(chosen);
  const TrustedPlace place = trusted_directory(root.c_str());
  if (place.status != PlaceStatus::trusted) {
    failure_ = (chosen ? "TMPDIR " : "") + root + " cannot hold a private directory: " + place.why;
    return;
  }
  std::string name;
  int made = -1;
  for (int attempt = 0; made != 0 && attempt < kMostAttempts; ++attempt) {
    name = random_name(prefix);
    made = ::mkdirat(place.dir, name.c_str(), 0700);
    if (made != 0 && errno != EEXIST) break;
  }
  if (made != 0) {
    failure_ = "cannot make a private directory under " + root + ": " + std::strerror(errno);
    ::close(place.dir);
    return;
  }
  // O_DIRECTORY and O_NOFOLLOW make this fail if the new name was swapped for a symlink since
  // mkdirat.
  fd_ = ::openat(place.dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    failure_ = "cannot open the private directory made under " + root + ": " + std::strerror(errno);
    ::unlinkat(place.dir, name.c_str(), AT_REMOVEDIR);
    ::close(place.dir);
    return;
  }
  // place.dir belongs to the cleanup from here on, whatever the outcome: on failure it is already
  // closed and the folder removed, so only fd_ is left to close.
  slot_ = keep_for_cleanup(place.dir, fd_, name.c_str());
  if (slot_ < 0) {
    failure_ = "too many private directories at once under " + root;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  maker_ = ::getpid();
  path_ = absolute(root == "/" ? "/" + name : root + "/" + name);
}

PrivateDirectory::~PrivateDirectory() {
  // clean_up works through descriptors of its own, so fd_ can close after it. A forked child skips
  // the removal but still closes its copy of fd_.
  if (slot_ >= 0 && ::getpid() == maker_) clean_up(slot_);
  if (fd_ >= 0) ::close(fd_);
}

int PrivateDirectory::open_file(const std::string& name, int flags, mode_t mode) const {
  // O_NOFOLLOW covers only the last component of a path, so a name with a slash could still lead
  // out of the folder.
  if (!is_plain_name(name)) {
    errno = EINVAL;
    return -1;
  }
  return ::openat(fd_, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool PrivateDirectory::still_in_place() const {
  struct stat here, named;
  // While fd_ is open its inode number cannot be reused, so equal device and inode mean the same
  // folder. lstat makes a symlink fail even when it points there.
  return fd_ >= 0 && ::fstat(fd_, &here) == 0 && ::lstat(path_.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
         named.st_dev == here.st_dev && named.st_ino == here.st_ino;
}
