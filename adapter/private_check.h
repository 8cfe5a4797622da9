// One check in a directory of its own, made with mkdtemp under TMPDIR (else
// /tmp) and removed with everything in it afterwards: the checker runs in a
// child process whose EVAL_RECORD names a file there. Any number of checks
// can run at once, as any user, without waiting for each other.
#pragma once

#include <string>

#include "judgement.h"

class PrivateDir {
 public:
  PrivateDir();
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  // Empty when no directory could be made; failure() then says why.
  const std::string& path() const { return path_; }
  const std::string& failure() const { return failure_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string failure_;
};

// Runs `checker` on the three files with its record in `dir`.
CheckResult run_private_check(const PrivateDir& dir, const Checker& checker, const std::string& input,
                              const std::string& output, const std::string& answer);
