// Whole files read into memory, in bounded memory: a file longer than the
// reader's cap is refused as soon as its size or its reading shows it, so a
// device, a log or a gigabyte given by mistake costs a few milliseconds and no
// more memory than the cap. Every failure says which file and why.
#pragma once

#include <cstddef>
#include <string>

// The most a reader takes, and why, for its message: {16 << 20, "the most a
// source or a map may be"} refuses a longer file with "cannot read x.asm:
// longer than 16 MiB, the most a source or a map may be". A cap of whole MiB
// is shown in MiB, any other in bytes; an empty reason adds nothing.
struct FileCap {
  std::size_t bytes;
  const char* reason;
};

// Reads `path` whole into `text` (bytes as they are: no line ends changed,
// NUL bytes kept). A FIFO or a device is read to its end or the cap. On
// failure returns false, `text` unspecified, with `failure` as in
// "cannot open x.asm: No such file or directory" or
// "cannot read /: Is a directory" (the cause is strerror's text).
bool read_whole_file(const std::string& path, const FileCap& cap, std::string& text, std::string& failure);

// The same from the open descriptor `fd`, from its current offset, for a file
// opened some other way (relative to a folder's descriptor, say); `name`
// stands for the path in `failure`. `fd` stays open.
bool read_whole_descriptor(int fd, const std::string& name, const FileCap& cap, std::string& text,
                           std::string& failure);

// Reads `path` only as far as its first `lines` lines (each ended by a line
// feed; the last line need not be), and never more than `cap_bytes`: for
// showing a few lines of a file that may be of any size. A file that cannot
// be read gives the text read so far, empty when it cannot be opened.
std::string read_first_lines(const std::string& path, std::size_t lines, std::size_t cap_bytes);

// Whether `path` names a directory (symbolic links followed), which a tool
// names as one where a file is due.
bool is_directory(const std::string& path);
