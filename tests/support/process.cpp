#include "process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

// POSIX leaves its declaration to the program.
extern char** environ;

namespace {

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

// The test's environment with EVAL_RECORD as `place` says.
std::vector<std::string> child_environment(const RecordPlace& place) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const bool is_eval_record = std::strncmp(*entry, "EVAL_RECORD=", 12) == 0;
    if (!is_eval_record || !place.eval_record) environment.emplace_back(*entry);
  }
  if (place.eval_record && !place.eval_record->empty()) environment.push_back("EVAL_RECORD=" + *place.eval_record);
  return environment;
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

// The child's set-up: the private /tmp, where one is asked for.
const char* set_up_private_tmp(void* context) {
  const PrivateTmp& tmp = *static_cast<const PrivateTmp*>(context);
  return tmp.dir.empty() ? nullptr : make_private_tmp(tmp);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, int timeout_seconds,
                          const RecordPlace& place) {
  const PrivateTmp tmp{place.private_tmp, place.read_only_tmp,
                       place.private_tmp.empty() ? std::vector<std::string>{} : tmp_entries_named(argv)};
  ChildOptions options;
  options.environment = child_environment(place);
  options.input = input;
  options.timeout_ms = timeout_seconds * 1000;
  options.set_up = set_up_private_tmp;
  options.set_up_context = const_cast<PrivateTmp*>(&tmp);
  const ChildResult child = run_program(argv, options);
  if (child.fault == ChildFault::not_run) throw std::runtime_error(child.failure);
  ProcessResult result;
  result.out = child.out;
  result.err = child.err;
  if (child.fault == ChildFault::set_up) result.sandbox_error = child.failure;
  if (!child.timed_out && child.exited() && result.sandbox_error.empty()) result.exit_code = child.exit_code();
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
