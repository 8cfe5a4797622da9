// Test and fuzz inputs as files in memory, named by a path that open() takes:
// a memfd on Linux, elsewhere a file under /var/tmp, removed on destruction.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#endif

class MemoryFile {
 public:
  MemoryFile(const void* bytes, std::size_t size) : fd_(create()) { replace(bytes, size); }
  MemoryFile() : MemoryFile(nullptr, 0) {}
  ~MemoryFile() {
    close(fd_);
#ifndef __linux__
    unlink(path_.c_str());
#endif
  }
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
  int create() {
#ifdef __linux__
    const int fd = memfd_create("kit-test-input", MFD_CLOEXEC);
    path_ = "/proc/self/fd/" + std::to_string(fd);
    return fd;
#else
    char pattern[] = "/var/tmp/kit-test-input-XXXXXX";
    const int fd = mkstemp(pattern);
    path_ = pattern;
    return fd;
#endif
  }

  std::string path_;  // before fd_, which create() opens and names
  int fd_;
};
