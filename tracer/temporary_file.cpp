/*
 * Keeps one file on disk per object, with path_ as the mark of ownership: while it is not empty,
 * remove() and the destructor delete that file. Two helpers read a file whole and tell directories
 * apart.
 */
#include "temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), attempted_(std::move(other.attempted_)) {
  // A moved-from string may keep its text, and the other object's destructor would then delete the
  // file now held here.
  other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  remove();
  path_ = std::move(other.path_);
  attempted_ = std::move(other.attempted_);
  other.path_.clear();
  return *this;
}

bool TemporaryFile::make(std::string_view content) {
  remove();
  const char* dir = std::getenv("TMPDIR");
  attempted_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/trace-XXXXXX";
  const int fd = ::mkstemp(attempted_.data());
  if (fd < 0) return false;
  // Set before writing, so that a file left incomplete by a failed write is still removed later.
  path_ = attempted_;
  std::size_t done = 0;
  while (done < content.size()) {
    // A write may take only part of the content, so the loop continues from what is done.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && done == content.size();
}

void TemporaryFile::remove() {
  if (!path_.empty()) std::remove(path_.c_str());
  path_.clear();
}

bool read_whole_file(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return !in.bad();
}

bool is_directory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
