#include "reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

Reader::Reader(std::size_t capacity)
    : buffer(new unsigned char[capacity]), capacity(capacity), next(buffer.get()), stop(buffer.get()) {}

bool Reader::refill() {
  if (at_end) return false;
  ssize_t count;
  do count = read(fd, buffer.get(), capacity);
  while (count < 0 && errno == EINTR);
  if (count <= 0) {
    failed = count < 0;
    at_end = true;
    return false;
  }
  next = buffer.get();
  stop = next + count;
  stop_offset += count;
  return true;
}

bool open_reader(Reader& reader, const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close(fd);
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  attach_reader(reader, fd);
  return true;
}

void attach_reader(Reader& reader, int fd) { reader.fd = fd; }
