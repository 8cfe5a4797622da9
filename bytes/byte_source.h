// A forward-only buffered reader over one file descriptor. The buffer is
// allocated, not cleared, on the first read, so a source that is never read
// costs no memory. Neither the end of the file nor a failed read is handled
// here: both end the reading and stay, and each user decides what a failure
// means.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

struct ByteSource {
  // Two buffers of this size and the kernel's copy into them stay in cache.
  static constexpr std::size_t default_capacity = 64 * 1024;

  explicit ByteSource(std::size_t capacity = default_capacity) : capacity(capacity) {}

  // Reads from `fd` at its current position, taken as offset 0; -1 reads as
  // an empty file. The buffer is kept for the next file.
  void reset(int fd);

  // Reads the `size` bytes at `bytes`, which outlive the reading, as the
  // whole file: no descriptor, nothing to refill; the end is met, as a
  // file's is, by the first refill once every byte is taken.
  void reset_to_memory(const unsigned char* bytes, std::size_t size);

  // Refills the buffer once every buffered byte is taken. Returns false when
  // the file has met its end or a read failed; both are sticky, and a failed
  // file counts as ended so every loop over it stops.
  bool refill();

  int peek() { return next < stop || refill() ? *next : -1; }
  int get() { return next < stop || refill() ? *next++ : -1; }
  std::size_t available() const { return static_cast<std::size_t>(stop - next); }
  // File offset of the next unread byte.
  off_t offset() const { return stop_offset - static_cast<off_t>(available()); }

  int fd = -1;
  // A refill ran into the end of the file (or a read failed): what feof
  // would say. Set at once only for a source of no descriptor and no bytes.
  bool at_end = true;
  bool failed = false;
  int error = 0;  // errno of the failed read
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t capacity;
  const unsigned char* next = nullptr;
  const unsigned char* stop = nullptr;
  off_t stop_offset = 0;
};

// Opens a file for reading; -1 with errno set when it cannot be opened. A FIFO
// without a writer must not block the open, so the file is opened non-blocking
// and switched back to blocking reads; a read then sees the end of the file.
int open_for_reading(const char* path);
