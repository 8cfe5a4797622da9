#include "scratch_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace taskcheck {

ScratchOutput::~ScratchOutput() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchOutput::open(const std::string& path, std::string& error) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) error = "cannot write " + path + ": " + std::strerror(errno);
  return fd_ >= 0;
}

// Each output overwrites the one before in place, through the descriptor
// kept open: a file emptied and written again is flushed to the disk when
// closed on some file systems (ext4), which would cost more than the run.
bool ScratchOutput::put(const std::string& output) {
  if (::ftruncate(fd_, static_cast<off_t>(output.size())) != 0) return false;
  std::size_t done = 0;
  while (done < output.size()) {
    const ssize_t n = ::pwrite(fd_, output.data() + done, output.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace taskcheck
