#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

bool make_private_tmp(const std::string& tmp, bool read_only) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount(tmp.c_str(), "/tmp", nullptr, MS_BIND, nullptr) != 0) return false;
  return !read_only || mount(nullptr, "/tmp", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, int in, int out, int err,
                             const std::string& private_tmp, bool read_only_tmp) {
  if (!private_tmp.empty() && !make_private_tmp(private_tmp, read_only_tmp)) _exit(126);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Feeds `input` to fd `in` and drains `out` and `err` until both close or the
// deadline passes; returns false on timeout.
bool pump(int in, const std::string& input, int out, int err, ProcessResult& result, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  std::size_t written = 0;
  if (input.empty()) {
    close(in);
    in = -1;
  }
  char chunk[65536];
  while (out >= 0 || err >= 0) {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        (i == 0 ? out : err) = -1;
      }
    }
    if (in >= 0 && fds[2].revents != 0) {
      const ssize_t n = (fds[2].revents & POLLOUT) ? write(in, input.data() + written, input.size() - written) : -1;
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(in);
        in = -1;
      }
    }
  }
  if (in >= 0) close(in);
  return true;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, int timeout_seconds,
                          const std::string& private_tmp, bool read_only_tmp) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) exec_child(argv, in[0], out[1], err[1], private_tmp, read_only_tmp);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  const bool finished = pump(in[1], input, out[0], err[0], result, timeout_seconds);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (finished && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

TempDir::TempDir() {
  char pattern[] = "/var/tmp/kit-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
  const std::string file = path(name);
  write_file(file, content);
  return file;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool CheckerSandbox::is_private() {
  static const bool allowed = [] {
    const TempDir probe;
    return run_process({"/bin/true"}, {}, 10, probe.path("")).exit_code == 0;
  }();
  return allowed;
}

CheckerSandbox::CheckerSandbox(const TempDir& dir) {
  if (is_private()) {
    tmp_ = dir.path("tmp");
    mkdir(tmp_.c_str(), 0700);
    chmod(tmp_.c_str(), 01777);  // as /tmp is, whatever the umask
    record_path_ = tmp_ + "/_eval.score";
  } else {
    record_path_ = kEvalRecord;
    unlink(kEvalRecord);
  }
}

ProcessResult CheckerSandbox::run(const std::vector<std::string>& argv, const std::string& input,
                                  int timeout_seconds) const {
  return run_process(argv, input, timeout_seconds, tmp_);
}

ProcessResult CheckerSandbox::run_with_read_only_tmp(const std::vector<std::string>& argv) const {
  return run_process(argv, {}, 60, tmp_, true);
}
