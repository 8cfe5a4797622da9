// A private directory for one piece of work, removed with its files.
#pragma once

#include <string>

class ScratchDir {
 public:
  // Under $TMPDIR, or /tmp; path() is empty when none could be made.
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool load_file(const std::string& path, std::string& content);
bool save_file(const std::string& path, const std::string& content);
