// Test and fuzz inputs as files in memory, named by a path that open() takes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>

class MemoryFile {
 public:
  MemoryFile(const void* bytes, std::size_t size) : fd_(memfd_create("kit-test-input", MFD_CLOEXEC)) {
    replace(bytes, size);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemoryFile() : MemoryFile(nullptr, 0) {}
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& path() const { return path_; }

  // Makes `bytes` the whole file, reusing its pages: a fuzz target keeps one
  // file for all its inputs rather than making one per input.
  void replace(const void* bytes, std::size_t size) const {
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = pwrite(fd_, static_cast<const char*>(bytes) + done, size - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    [[maybe_unused]] const int truncated = ftruncate(fd_, static_cast<off_t>(size));
  }

 private:
  int fd_;
  std::string path_;
};
