/*
 * Reads files into strings with a bound on their size. The whole-file readers refuse anything over
 * the cap and explain why in one line, while read_first_lines cuts its text short and reports
 * nothing. Reads interrupted by a signal are retried throughout.
 */
#include "file_reading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "byte_source.h"

namespace {

bool refuse(const std::string& what, const std::string& path, const std::string& why, std::string& failure) {
  failure = what + " " + path + ": " + why;
  return false;
}

// A cap of 8388608 gives "longer than 8 MiB", one of 1000 "longer than 1000 bytes".
std::string too_long(const FileCap& cap) {
  const bool whole_mib = cap.bytes % (std::size_t{1} << 20) == 0;
  std::string text =
      "longer than " + (whole_mib ? std::to_string(cap.bytes >> 20) + " MiB" : std::to_string(cap.bytes) + " bytes");
  if (cap.reason != nullptr && *cap.reason != '\0') text += std::string(", ") + cap.reason;
  return text;
}

}  // namespace

bool read_whole_descriptor(int fd, const std::string& name, const FileCap& cap, std::string& text,
                           std::string& failure) {
  struct stat status;
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  // Refuses an oversized regular file before reading it; the loop still counts, since a file can
  // grow and a pipe has no size to ask for.
  if (regular && static_cast<std::size_t>(status.st_size) > cap.bytes) return refuse("cannot read", name, too_long(cap), failure);
  // Reserved memory is only touched as it fills.
  text.clear();
  text.reserve(regular ? static_cast<std::size_t>(status.st_size) : cap.bytes + 1);
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse("cannot read", name, std::strerror(errno), failure);
    // Checked before appending, so text never exceeds the cap and exactly cap.bytes still passes.
    // After a failure here text keeps the earlier blocks.
    if (text.size() + static_cast<std::size_t>(n) > cap.bytes) return refuse("cannot read", name, too_long(cap), failure);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool read_whole_file(const std::string& path, const FileCap& cap, std::string& text, std::string& failure) {
  const int fd = open_for_reading(path.c_str());
  if (fd < 0) return refuse("cannot open", path, std::strerror(errno), failure);
  const bool read = read_whole_descriptor(fd, path, cap, text, failure);
  ::close(fd);
  return read;
}

// Keeps the last line's feed: 2 lines of "a\nb\nc\n" give "a\nb\n". A file that cannot be opened
// looks like an empty one, and a read error returns what came before it.
std::string read_first_lines(const std::string& path, std::size_t lines, std::size_t cap_bytes) {
  std::string text;
  const int fd = open_for_reading(path.c_str());
  if (fd < 0) return text;
  // Reserved memory is only touched as it fills, and the text is never copied.
  text.reserve(cap_bytes);
  char buffer[65536];
  std::size_t feeds = 0;
  ssize_t n;
  while (feeds < lines && text.size() < cap_bytes && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    const std::size_t kept = std::min(static_cast<std::size_t>(n), cap_bytes - text.size());
    for (std::size_t i = 0; i < kept; ++i)
      if (buffer[i] == '\n' && ++feeds == lines) {
        text.append(buffer, i + 1);
        ::close(fd);
        return text;
      }
    text.append(buffer, kept);
  }
  ::close(fd);
  return text;
}

bool is_directory(const std::string& path) {
  struct stat status;
  // stat follows symlinks, so a link to a directory counts; a path that cannot be examined does
  // not.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
