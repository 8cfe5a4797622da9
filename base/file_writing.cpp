#include "file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string failed(const std::string& path, int error) {
  return "cannot write " + (path == "-" ? std::string("standard output") : path) + ": " + std::strerror(error);
}

// Where a target's temporary file goes and what it replaces: the file a
// symbolic link names, so that the link stays a link.
std::string replaced_path(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A target that can be replaced by a rename: a regular file, or none yet.
bool is_replaceable(const std::string& path) {
  if (path == "-") return false;
  struct stat status;
  return ::stat(path.c_str(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

// The permissions the target keeps, or those a new file would get.
mode_t permissions_for(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

struct Staged {
  std::string target;
  std::string temporary;
};

void remove_all(const std::vector<Staged>& staged) {
  for (const Staged& s : staged) ::unlink(s.temporary.c_str());
}

// Ends a write on `fd`: closes it and, when something failed, leaves the
// first error in errno. True when all went well.
bool close_after(int fd, bool written) {
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = error;
  return written && closed;
}

// Writes `text` beside `target` in a new temporary file; false with errno set.
bool stage(const std::string& target, const std::string& text, const char* tag, Staged& staged) {
  const std::size_t slash = target.rfind('/');
  staged.target = target;
  staged.temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + tag + "-XXXXXX";
  const int fd = ::mkstemp(staged.temporary.data());
  if (fd < 0) return false;
  if (close_after(fd, ::fchmod(fd, permissions_for(target)) == 0 && write_all(fd, text))) return true;
  const int error = errno;
  ::unlink(staged.temporary.c_str());
  errno = error;
  return false;
}

bool write_direct(const WholeFile& file, std::string& failure) {
  if (file.path == "-") return write_standard_output(file.text, failure);
  const int fd = ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0 && close_after(fd, write_all(fd, file.text))) return true;
  failure = failed(file.path, errno);
  return false;
}

}  // namespace

bool write_files_whole(const std::vector<WholeFile>& files, const char* tag, std::string& failure) {
  std::vector<Staged> staged;
  std::vector<const WholeFile*> direct;
  for (const WholeFile& file : files) {
    const std::string target = file.path == "-" ? file.path : replaced_path(file.path);
    if (!is_replaceable(target)) {
      direct.push_back(&file);
      continue;
    }
    Staged s;
    if (!stage(target, file.text, tag, s)) {
      failure = failed(file.path, errno);
      remove_all(staged);
      return false;
    }
    staged.push_back(s);
  }
  for (const WholeFile* file : direct) {
    if (write_direct(*file, failure)) continue;
    remove_all(staged);
    return false;
  }
  for (std::size_t k = 0; k < staged.size(); ++k) {
    if (::rename(staged[k].temporary.c_str(), staged[k].target.c_str()) == 0) continue;
    failure = failed(staged[k].target, errno);
    remove_all({staged.begin() + static_cast<std::ptrdiff_t>(k), staged.end()});
    return false;
  }
  return true;
}

bool write_file_whole(const std::string& path, const std::string& text, const char* tag, std::string& failure) {
  return write_files_whole({WholeFile{path, text}}, tag, failure);
}

bool write_standard_output(const std::string& text, std::string& failure) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return true;
  failure = failed("-", errno != 0 ? errno : EIO);
  return false;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
