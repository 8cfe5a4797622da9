// Faults of a check's surroundings for process tests: another user, closed
// or redirected standard streams, a file-size limit, a full /tmp, a record
// locked by someone else. Each needs what the machine may not allow; the
// test skips where it cannot set the fault up.
#pragma once

#include <string>
#include <vector>

#include "process.h"

// `argv` run by /bin/sh with the shell's `redirections`, such as "2>&-".
std::vector<std::string> with_redirections(const std::string& redirections, const std::vector<std::string>& argv);

// `argv` run by /bin/sh with at most `mebibytes` of address space, so that a
// program whose memory grows without bound fails at once rather than taking
// the machine's. A sanitized build reserves terabytes of shadow memory: there
// the limit is the sanitizer's own on the resident set, with the freed
// memory it holds back kept small. Under an emulator
// (a cross build's tests) there is no limit.
std::vector<std::string> with_memory_limit(unsigned mebibytes, const std::vector<std::string>& argv);

// `argv` run by /bin/sh with at most `files` open files. Under the
// sanitizers' runtime or an emulator such a limit meets their own files
// first (a sanitizer probes memory through a pipe): why_no_open_file_limit()
// then says so, and is empty where the limit reaches the program itself. A
// program linked dynamically may not start at all under a low limit:
// could_not_load() tells such a run.
std::vector<std::string> with_open_file_limit(int files, const std::vector<std::string>& argv);
std::string why_no_open_file_limit();
bool could_not_load(const ProcessResult& run);

// While it lives, children get RLIMIT_FSIZE `bytes` with SIGXFSZ ignored, so
// that a write past it fails instead of killing the writer.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long old_soft_;
  void (*old_handler_)(int);
};

// A tmpfs of `bytes` mounted on the directory `dir`, in a mount namespace of
// the test process's own; unmounted on destruction. mounted() is false where
// the test may not mount.
class CappedTmpfs {
 public:
  CappedTmpfs(const std::string& dir, unsigned long bytes);
  ~CappedTmpfs();
  CappedTmpfs(const CappedTmpfs&) = delete;
  CappedTmpfs& operator=(const CappedTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  // Fills the file system with one file, so that the next write finds no space.
  void fill() const;

 private:
  std::string dir_;
  bool mounted_ = false;
};

// An exclusive lock on the whole file at `path`, as another check takes it;
// held until release() or destruction.
class RecordLock {
 public:
  explicit RecordLock(const std::string& path);
  ~RecordLock() { release(); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};
