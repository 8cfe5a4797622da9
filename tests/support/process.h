// Runs a real program of the kit as a child process, for tests that see it
// from outside: exit code and standard streams.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
  int exit_code = -1;  // -1 when the child did not exit normally or timed out
  std::string out;
  std::string err;
  std::string sandbox_error;  // why the private /tmp could not be made; the child did not start
};

// What a checker child finds of the eval record: its environment's
// EVAL_RECORD and, optionally, a /tmp of its own.
struct RecordPlace {
  // EVAL_RECORD for the child: nullopt keeps the test's environment, "" takes
  // the variable away (the default path), anything else sets it.
  std::optional<std::string> eval_record;
  // With a directory, the child runs in a mount namespace of its own where
  // that directory is /tmp; the entries of the real /tmp that argv or the
  // working directory name under /tmp stay visible in it, so a tree kept
  // under /tmp is found where it is.
  std::string private_tmp;
  bool read_only_tmp = false;
};

// argv[0] is the program's path; the child reads `input` on standard input.
// A child still running after the timeout is killed.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = {}, int timeout_seconds = 60,
                          const RecordPlace& place = {});

// A fresh directory under /var/tmp (outside /tmp, so that a private /tmp does
// not hide it), removed with its files on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `content` to a file of that name in the directory; returns its path.
  std::string write(const std::string& name, const std::string& content) const;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);

// The unprivileged user the tests switch to, and a second one beside it.
constexpr unsigned kNobody = 65534;
constexpr unsigned kSecondUser = 65533;
// `argv` run as the user `uid` (with the group of the same number), through setpriv.
std::vector<std::string> as_user(unsigned uid, const std::vector<std::string>& argv);
std::vector<std::string> as_nobody(const std::vector<std::string>& argv);
// Why a checker cannot be run as the user nobody through setpriv in a private
// /tmp (for files that only root could read); empty when it can.
std::string cannot_run_as_nobody(const std::string& program);

// The eval record's path when the judge names none.
constexpr const char* kEvalRecord = "/tmp/_eval.score";

// Runs checkers on an eval record of the test's own, named by EVAL_RECORD: a
// file in a sticky, world-writable directory inside the test's directory, so
// that checks of parallel tests, of other users and of anything else on the
// machine never meet, as root or not. The tests of the default path and of a
// read-only /tmp give the checker that directory as its /tmp instead, in a
// mount namespace of its own, where the test may make one (as root).
class CheckerSandbox {
 public:
  explicit CheckerSandbox(const TempDir& dir);
  // Whether a checker can have a private /tmp; why_shared() says why not
  // (not root, no mount namespaces, / not a mount point), empty where it can.
  static bool is_private();
  static const std::string& why_shared();
  // The record's path as the test sees it.
  const std::string& record_path() const { return record_path_; }
  bool record_exists() const { return file_exists(record_path_); }
  std::string record() const { return read_file(record_path_); }
  ProcessResult run(const std::vector<std::string>& argv, const std::string& input = {},
                    int timeout_seconds = 60) const;
  // Without EVAL_RECORD, on the private /tmp; only where is_private().
  ProcessResult run_on_default_path(const std::vector<std::string>& argv) const;
  // As run_on_default_path, with /tmp read-only.
  ProcessResult run_with_read_only_tmp(const std::vector<std::string>& argv) const;

 private:
  std::string tmp_;
  std::string record_path_;
};
