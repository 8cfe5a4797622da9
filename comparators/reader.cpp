/*
 * Opens the file first, so a failure leaves the reader untouched.
 */
#include "reader.h"

bool open_reader(Reader& reader, const char* path) {
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  reader.reset(fd);
  return true;
}
