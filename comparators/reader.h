#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

// A forward-only reader over a file descriptor, with a buffer of its own so the
// rules can scan bytes in tight loops instead of calling into stdio per byte.
// It keeps the two facts the rules depend on: whether a read has run into the
// end of the file (what feof would report) and whether a read has failed.
struct Reader {
  // Two buffers of this size and the kernel's copy into them stay in cache;
  // twice the size reads a third as fast on a typical server core.
  static constexpr std::size_t default_capacity = 64 * 1024;

  explicit Reader(std::size_t capacity = default_capacity);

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
  bool at_end = false;
  bool failed = false;
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t capacity;
  const unsigned char* next;
  const unsigned char* stop;
  off_t stop_offset = 0;
};

// Opens a file for reading. A FIFO without a writer must not block the open,
// so the file is opened non-blocking and switched back to blocking reads; a
// read then sees end of file.
bool open_reader(Reader& reader, const char* path);

// Reads an already open descriptor from its current position, taken as offset 0.
void attach_reader(Reader& reader, int fd);
