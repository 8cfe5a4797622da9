// A file of the tracer's own under $TMPDIR (or /tmp), removed when asked or,
// at the latest, when the object goes.
#pragma once

#include <string>
#include <string_view>

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  ~TemporaryFile() { remove(); }

  // Makes the file and writes all of `content` into it. False when it cannot
  // be made (path() is then empty) or not be written (path() names it).
  bool make(std::string_view content);
  void remove();
  // The file made; empty before, after remove(), or when it could not be made.
  const std::string& path() const { return path_; }
  // The name the file was made under, or was to be.
  const std::string& attempted() const { return attempted_; }

 private:
  std::string path_;
  std::string attempted_;
};

bool read_whole_file(const std::string& path, std::string& content);
// Whether `path` names a directory, which the tracer names as one where a
// file is due.
bool is_directory(const std::string& path);
