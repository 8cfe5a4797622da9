// One file of a worker's own in the scratch folder, holding each output in
// turn for a reader that takes files: a checker judging many outputs one
// after the other.
#pragma once

#include <string>

namespace taskcheck {

class ScratchOutput {
 public:
  ScratchOutput() = default;
  ~ScratchOutput();
  ScratchOutput(const ScratchOutput&) = delete;
  ScratchOutput& operator=(const ScratchOutput&) = delete;

  // Makes the file, empty; false with `error` when it cannot be.
  bool open(const std::string& path, std::string& error);
  // The file's content becomes `output`; false when it cannot be written.
  bool put(const std::string& output);
  const std::string& path() const { return path_; }
  // Open for reading and writing as long as this lives.
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace taskcheck
