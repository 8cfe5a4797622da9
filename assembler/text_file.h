// The setter's text files (a source, a map) read whole, in bounded memory: a
// file longer than any source of a valid program is refused as soon as its
// size or its reading shows it, so a device, a log or a gigabyte given by
// mistake costs a few milliseconds and no more memory than the cap.
#pragma once

#include <cstddef>
#include <string>

// Many times what a program of 10000 instructions needs, with every line
// commented.
constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;

// Reads `path` whole into `text`. On failure returns false with `failure`
// saying why, as in "cannot open x.asm: No such file or directory".
bool read_text_file(const std::string& path, std::string& text, std::string& failure);

// Reads `path` only as far as its first `lines` lines, and never past the
// cap: for showing a few lines of a file that may be of any size. A file that
// cannot be read gives no text.
std::string read_first_lines(const std::string& path, std::size_t lines);

// Whether `path` names a directory, which a tool names as one where a file is
// due.
bool is_directory(const std::string& path);
