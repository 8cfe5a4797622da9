#include "private_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "child_process.h"
#include "signal_ending.h"

namespace adapter {

namespace {

constexpr const char* kRecordName = "_eval.score";
// A record is two short lines; more than this is no record of the kit's.
constexpr std::size_t kLongestRecord = 1 << 16;

// The record as the checker left it in the folder, read through the folder's
// descriptor, never through its path.
std::string read_record(const PrivateDirectory& dir) {
  std::string text;
  const int fd = dir.open_file(kRecordName, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return text;
  char chunk[4096];
  for (ssize_t n; text.size() <= kLongestRecord && (n = read(fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool copy_standard_input(const PrivateDirectory& dir, const char* name) {
  const int fd = dir.open_file(name, O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return false;
  char chunk[65536];
  bool copied = true;
  for (ssize_t n; copied && (n = read(STDIN_FILENO, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    copied = n > 0 && write_all(fd, chunk, static_cast<std::size_t>(n));
  }
  const int saved = errno;
  const bool closed = close(fd) == 0;
  errno = copied ? errno : saved;
  return copied && closed;
}

CheckResult run_private_check(const PrivateDirectory& dir, const KitChecker& checker, const CheckFiles& files) {
  if (dir.path().empty()) return judge_error(dir.failure());
  const std::string record = dir.file(kRecordName);
  ChildOptions options;
  if (!files.standard_input.empty()) options.input_file = dir.file(files.standard_input);
  options.group = ChildGroup::callers;
  options.watch = &checker_watch();
  const ChildResult run = run_function(
      [&]() -> int {
        if (setenv("EVAL_RECORD", record.c_str(), 1) != 0) return kChildSetUpFailed;
        std::string name = checker.name, in = files.input, out = files.output, ans = files.answer;
        char* argv[] = {name.data(), in.data(), out.data(), ans.data(), nullptr};
        run_checker(checker, 4, argv);
      },
      options);
  if (run.fault == ChildFault::not_run || run.fault == ChildFault::set_up)
    return judge_error("cannot start the checker: " + run.failure);
  // A folder whose path led elsewhere meanwhile may have fed the checker
  // other files.
  if (!dir.still_in_place()) return judge_error("the private directory " + dir.path() + " was moved during the check");
  CheckResult result = judge_check(checker, run.wait_status, read_record(dir));
  // What the checker said on standard error tells the judge why it failed.
  if (result.judgement == Judgement::judge_error && !result.test_data_fault && !run.err.empty())
    result.message += "; the checker said: " + run.err.substr(0, run.err.find('\n'));
  return result;
}

}  // namespace adapter
