/*
 * Keeps the unread bytes between next and stop, and refill replaces them from the descriptor or,
 * for bytes in memory, only reports the end. The descriptor stays the caller's to close.
 */
#include "byte_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void ByteSource::reset(int fd_to_read) {
  fd = fd_to_read;
  at_end = fd < 0;
  failed = false;
  error = 0;
  next = stop = buffer.get();
  stop_offset = 0;
}

void ByteSource::reset_to_memory(const unsigned char* bytes, std::size_t size) {
  reset(-1);
  at_end = false;  // not before a read runs into the end, as with a file
  next = bytes;
  stop = bytes + size;
  // With stop_offset at the full size, offset() starts at 0: for 10 bytes, 10 minus 10 available.
  stop_offset = static_cast<off_t>(size);
}

bool ByteSource::refill() {
  if (at_end) return false;
  if (fd < 0) {  // the bytes in memory are all taken
    at_end = true;
    return false;
  }
  if (!buffer) buffer.reset(new unsigned char[capacity]);
  ssize_t count;
  do count = read(fd, buffer.get(), capacity);
  while (count < 0 && errno == EINTR);
  if (count <= 0) {
    failed = count < 0;
    error = failed ? errno : 0;
    at_end = true;
    // Both pointers meet, so available() is 0 and peek() and get() keep giving -1.
    next = stop = buffer.get();
    return false;
  }
  next = buffer.get();
  stop = next + count;
  stop_offset += count;
  return true;
}

int open_for_reading(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    // close may change errno, which the caller reads for the reason.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
#if KIT_HAVE_POSIX_FADVISE
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return fd;
}
