/*
 * Writes one file into a folder, choosing by what the name holds now: a missing name or a regular
 * file goes straight to write_file_whole, a symbolic link is removed first, and anything else is
 * refused. The outcome travels back in a FolderWrite.
 */
#include "folder_writes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "file_writing.h"

namespace taskcheck {

namespace {

// The link's own text, so that a failed write can put it back.
bool link_text(const std::string& path, std::string& text) {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  // readlink cuts a long target without an error, so a full buffer counts as cut: 4095 bytes is
  // the longest accepted. errno is set because the caller prints it.
  if (n >= 0 && static_cast<std::size_t>(n) == buffer.size()) errno = ENAMETOOLONG;
  if (n < 0 || static_cast<std::size_t>(n) == buffer.size()) return false;
  text.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

bool write_whole(const std::string& path, const std::string& text, FolderWrite& result) {
  result.written = write_file_whole(path, text, "taskcheck", result.failure);
  return result.written;
}

}  // namespace

FolderWrite write_in_folder(const std::string& folder, const std::string& name, const std::string& text) {
  const std::string path = folder + "/" + name;
  FolderWrite result;
  struct stat status;
  // lstat looks at the link itself; stat would follow it, and a dangling link would pass for a
  // missing file.
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT)
      write_whole(path, text, result);
    else
      result.failure = "cannot write " + path + ": " + std::strerror(errno);
    return result;
  }
  if (S_ISREG(status.st_mode)) {
    write_whole(path, text, result);
    return result;
  }
  if (!S_ISLNK(status.st_mode)) {
    result.failure = "cannot write " + path + ": not a regular file";
    return result;
  }
  // The writer would replace what the link names; the link goes first, and
  // comes back when the file cannot be written whole.
  std::string target;
  // The target is read before the unlink: when reading fails, the link is still there.
  if (!link_text(path, target) || ::unlink(path.c_str()) != 0) {
    result.failure = "cannot replace the symbolic link " + path + ": " + std::strerror(errno);
    return result;
  }
  if (write_whole(path, text, result))
    result.replaced_link = true;
  else if (::symlink(target.c_str(), path.c_str()) != 0)
    result.failure += "; the symbolic link is gone";
  return result;
}

std::string replaced_link_note(const std::string& path) {
  return path + " was a symbolic link: replaced by a file, what it named left as it was";
}

}  // namespace taskcheck
