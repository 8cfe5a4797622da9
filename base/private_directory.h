// A directory of one check's own, made under TMPDIR (else /tmp) and removed
// with the files in it: where a check's private record and its other files
// live, so that any number of checks can run at once, as any user, without
// waiting for each other.
//
// TMPDIR is used only when the trusted-path rule holds for it (see
// trusted_path.h): a folder that another user could rename or replace is no
// private folder. The folder itself is made with mode 0700 and used through
// its descriptor from then on: files are opened with open_file, relative to
// that descriptor and never through a symlink, and the removal unlinks each
// file relative to it and the folder relative to the descriptor of TMPDIR.
// A name swapped for a symlink can therefore neither give this process
// another file nor make the removal touch anything outside the folder.
//
// A child program must be given paths: file() gives one inside the folder.
// Give a checker its record there as EVAL_RECORD: a checker opens its record
// by the trusted-path rule, so the path cannot lead it elsewhere either.
// After the child, still_in_place() tells whether the path still names this
// very folder; read what the child left with open_file.
//
// The folder is removed when the object is destroyed, by the process that
// made it only (a forked child's copy removes nothing), and when one of the
// signals of folder_cleanup.h ends the process.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateDirectory {
 public:
  // `prefix` starts the directory's name; random letters complete it.
  explicit PrivateDirectory(const char* prefix);
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  // The folder's descriptor (close-on-exec), -1 when no folder could be made.
  int fd() const { return fd_; }
  // Absolute, so that it holds from any working directory; empty when no
  // directory could be made, and failure() then says why, naming TMPDIR
  // where it is TMPDIR that is not trusted.
  const std::string& path() const { return path_; }
  const std::string& failure() const { return failure_; }
  // The path of the file `name` in the folder, for a child program.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Opens the file `name` in the folder with `flags` (O_NOFOLLOW and
  // O_CLOEXEC added; with O_CREAT, `mode`): open()'s result and errno.
  int open_file(const std::string& name, int flags, mode_t mode = 0600) const;

  // Whether path() still names this folder, and not a symlink or another
  // directory put in its place.
  bool still_in_place() const;

 private:
  int fd_ = -1;
  int slot_ = -1;  // in folder_cleanup's keeping
  pid_t maker_ = 0;
  std::string path_;
  std::string failure_;
};
