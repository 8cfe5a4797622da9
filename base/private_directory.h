// A directory of one check's own, made with mkdtemp under TMPDIR (else /tmp)
// and removed with the files in it: where a check's private record and its
// other files live, so that any number of checks can run at once, as any
// user, without waiting for each other.
#pragma once

#include <string>

class PrivateDirectory {
 public:
  // `prefix` starts the directory's name, which mkdtemp completes.
  explicit PrivateDirectory(const char* prefix);
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  // Absolute, so that it holds from any working directory; empty when no
  // directory could be made, and failure() then says why.
  const std::string& path() const { return path_; }
  const std::string& failure() const { return failure_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string failure_;
};
