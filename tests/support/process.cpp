#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves its declaration to the program.
extern char** environ;

namespace {

// Both ends close on exec; the tests start children from one thread only.
void make_pipe(int fds[2]) {
  if (pipe(fds) != 0 || fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0 || fcntl(fds[1], F_SETFD, FD_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
}

// The entries of the real /tmp that the command line or the working directory
// names: a build tree or test files kept under /tmp must stay where they are
// when a private /tmp covers the real one. The record itself never does.
std::vector<std::string> tmp_entries_named(const std::vector<std::string>& argv) {
  std::vector<std::string> paths = argv;
  paths.push_back(std::filesystem::current_path().string());
  std::vector<std::string> entries;
  for (const std::string& path : paths) {
    if (path.rfind("/tmp/", 0) != 0) continue;
    const std::string entry = path.substr(5, path.find('/', 5) - 5);
    if (entry.empty() || entry == "." || entry == ".." || entry == "_eval.score") continue;
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return entries;
}

struct PrivateTmp {
  std::string dir;  // becomes /tmp; empty for none
  bool read_only = false;
  std::vector<std::string> kept;  // entries of the real /tmp bound into it
};

// The test's environment with EVAL_RECORD as `place` says, built before the
// fork so that the child only calls what is safe after it.
std::vector<std::string> child_environment(const RecordPlace& place) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const bool is_eval_record = std::strncmp(*entry, "EVAL_RECORD=", 12) == 0;
    if (!is_eval_record || !place.eval_record) environment.emplace_back(*entry);
  }
  if (place.eval_record && !place.eval_record->empty()) environment.push_back("EVAL_RECORD=" + *place.eval_record);
  return environment;
}

std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Returns the step that failed, with errno set, or nullptr. Each kept entry is
// bound into the directory before the directory covers /tmp, so that the
// recursive bind carries it along.
const char* make_private_tmp(const PrivateTmp& tmp) {
#ifndef __linux__
  errno = ENOSYS;
  return "mount namespaces, which only Linux has";
#else
  if (unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS)";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "making / a private mount";
  for (const std::string& entry : tmp.kept) {
    const std::string real = "/tmp/" + entry, inside = tmp.dir + "/" + entry;
    struct stat st;
    if (stat(real.c_str(), &st) != 0) continue;  // a path the checker is meant not to find
    if (S_ISDIR(st.st_mode) ? mkdir(inside.c_str(), 0755) != 0 && errno != EEXIST
                            : close(open(inside.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) != 0)
      return "making a mount point for an entry of /tmp";
    if (mount(real.c_str(), inside.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return "binding an entry of /tmp";
  }
  if (mount(tmp.dir.c_str(), "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0) return "binding the private /tmp";
  if (tmp.read_only && mount(nullptr, "/tmp", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return "making /tmp read-only";
  return nullptr;
#endif
}

// Reports on `status` why the private /tmp could not be made; the pipe closes
// unread on a successful exec.
[[noreturn]] void exec_child(char* const* argv, char* const* environment, int in, int out, int err, int status,
                             const PrivateTmp& tmp) {
  if (!tmp.dir.empty()) {
    if (const char* step = make_private_tmp(tmp)) {
      const std::string why = std::string(step) + ": " + std::strerror(errno);
      [[maybe_unused]] const ssize_t n = write(status, why.data(), why.size());
      _exit(126);
    }
  }
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  execve(argv[0], argv, environment);
  _exit(127);
}

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return text;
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
                          const RecordPlace& place) {
  signal(SIGPIPE, SIG_IGN);
  const PrivateTmp tmp{place.private_tmp, place.read_only_tmp,
                       place.private_tmp.empty() ? std::vector<std::string>{} : tmp_entries_named(argv)};
  const std::vector<std::string> environment = child_environment(place);
  const std::vector<char*> argv_pointers = pointers_to(argv), environment_pointers = pointers_to(environment);
  int in[2], out[2], err[2], status[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  make_pipe(status);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) exec_child(argv_pointers.data(), environment_pointers.data(), in[0], out[1], err[1], status[1], tmp);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(status[1]);
  ProcessResult result;
  const bool finished = pump(in[1], input, out[0], err[0], result, timeout_seconds);
  if (!finished) kill(pid, SIGKILL);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  result.sandbox_error = read_all(status[0]);
  if (finished && WIFEXITED(wait_status) && result.sandbox_error.empty()) result.exit_code = WEXITSTATUS(wait_status);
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

// Tries what every checker run does, keeping the entries of /tmp that hold
// the test program and its working directory (the build tree), where the
// checkers are too.
const std::string& CheckerSandbox::why_shared() {
  static const std::string why = [] {
    const TempDir probe;
    mkdir(probe.path("tmp").c_str(), 0700);
    std::error_code no_proc;  // then only the working directory tells where the tree is
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", no_proc).string();
    const ProcessResult r = run_process({"/bin/true", self}, {}, 10, {std::nullopt, probe.path("tmp"), false});
    if (!r.sandbox_error.empty()) return "no private /tmp for the checkers: " + r.sandbox_error;
    return r.exit_code == 0 ? std::string() : "no private /tmp for the checkers: /bin/true failed";
  }();
  return why;
}

bool CheckerSandbox::is_private() { return why_shared().empty(); }

std::vector<std::string> as_user(unsigned uid, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
                                "--clear-groups"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

std::vector<std::string> as_nobody(const std::vector<std::string>& argv) { return as_user(kNobody, argv); }

std::string cannot_run_as_nobody(const std::string& program) {
  if (!CheckerSandbox::is_private()) return CheckerSandbox::why_shared();
  if (!file_exists("/usr/bin/setpriv")) return "needs /usr/bin/setpriv to run a checker as the user nobody";
  const ProcessResult r = run_process(as_nobody({"/bin/sh", "-c", "test -x \"$0\"", program}));
  if (r.exit_code != 0) return "the user nobody cannot reach " + program + " where the tree is";
  return {};
}

// The test's directory becomes searchable by every user, so that a checker
// run as another user reaches its record; nothing in it becomes readable.
CheckerSandbox::CheckerSandbox(const TempDir& dir) : tmp_(dir.path("tmp")), record_path_(tmp_ + "/_eval.score") {
  struct stat st;
  if (stat(dir.path("").c_str(), &st) == 0) chmod(dir.path("").c_str(), (st.st_mode & 07777) | 0111);
  mkdir(tmp_.c_str(), 0700);
  chmod(tmp_.c_str(), 01777);  // as /tmp is, whatever the umask
}

ProcessResult CheckerSandbox::run(const std::vector<std::string>& argv, const std::string& input,
                                  int timeout_seconds) const {
  return run_process(argv, input, timeout_seconds, {record_path_, {}, false});
}

ProcessResult CheckerSandbox::run_on_default_path(const std::vector<std::string>& argv) const {
  return run_process(argv, {}, 60, {"", tmp_, false});
}

ProcessResult CheckerSandbox::run_with_read_only_tmp(const std::vector<std::string>& argv) const {
  return run_process(argv, {}, 60, {"", tmp_, true});
}
