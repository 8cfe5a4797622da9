#include "private_check.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The record as the checker left it in the folder, read through the folder's
// descriptor.
std::string read_record(const PrivateDirectory& dir) {
  std::string text;
  const int fd = dir.open_file("_eval.score", O_RDONLY);
  if (fd < 0) return text;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// The child's standard streams: nothing to read unless it reads the
// adapter's own standard input, and the checker's own diagnostics kept in the
// directory, away from the protocol's streams.
void redirect_streams(const PrivateDirectory& dir, StandardInput stdin_use) {
  const int nothing = open("/dev/null", O_RDONLY);
  const int log = dir.open_file("checker.log", O_WRONLY | O_CREAT | O_TRUNC);
  if (nothing < 0 || log < 0) _exit(125);
  if (stdin_use == StandardInput::closed) dup2(nothing, STDIN_FILENO);
  dup2(log, STDOUT_FILENO);
  dup2(log, STDERR_FILENO);
  close(nothing);
  close(log);
}

[[noreturn]] void run_child(const PrivateDirectory& dir, const Checker& checker, const std::string& input,
                            const std::string& output, const std::string& answer, StandardInput stdin_use) {
  const std::string record = dir.file("_eval.score");
  if (setenv("EVAL_RECORD", record.c_str(), 1) != 0) _exit(125);
  redirect_streams(dir, stdin_use);
  std::string name = checker.name;
  std::string in = input, out = output, ans = answer;
  char* argv[] = {name.data(), in.data(), out.data(), ans.data(), nullptr};
  run_checker(checker, 4, argv);
}

}  // namespace

CheckResult run_private_check(const PrivateDirectory& dir, const Checker& checker, const std::string& input,
                              const std::string& output, const std::string& answer, StandardInput stdin_use) {
  if (dir.path().empty()) return judge_error(dir.failure());
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) return judge_error(std::string("cannot start the checker: ") + std::strerror(errno));
  if (child == 0) run_child(dir, checker, input, output, answer, stdin_use);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return judge_error(std::string("cannot wait for the checker: ") + std::strerror(errno));
  }
  // A folder whose path led elsewhere meanwhile may have fed the checker
  // other files.
  if (!dir.still_in_place()) return judge_error("the private directory " + dir.path() + " was moved during the check");
  return judge_check(checker, status, read_record(dir));
}
