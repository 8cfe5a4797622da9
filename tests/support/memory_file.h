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
  MemoryFile(const void* bytes, std::size_t size) : fd_(create()) {
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, static_cast<const char*>(bytes) + done, size - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() {
    close(fd_);
#ifndef __linux__
    unlink(path_.c_str());
#endif
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& path() const { return path_; }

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
