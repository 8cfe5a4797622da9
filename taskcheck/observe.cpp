#include "observe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "assembler.h"
#include "escaped_text.h"
#include "private_directory.h"
#include "whole_files.h"

extern char** environ;

namespace {

constexpr const char* kRecordVariable = "EVAL_RECORD=";
constexpr const char* kComparators[] = {"lines_text_nowhite", "line_text_nowhite", "lines_text_exact",
                                        "line_text_exact",    "lines_integers",    "line_integers",
                                        "one_integer"};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string in_folder(const std::string& folder, const std::string& path) {
  return path.empty() || path[0] == '/' ? path : folder + "/" + path;
}

// The environment of the check: this one's, with the record moved.
std::vector<std::string> environment_with_record(const std::string& record) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, kRecordVariable, std::strlen(kRecordVariable)) != 0) env.emplace_back(*entry);
  env.push_back(kRecordVariable + record);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

struct Spawn {
  std::string folder, executable, input;
  std::vector<std::string> argv, env;
};

struct Streams {
  std::string out, err;
};

// Reads both pipes to their ends, whichever the child fills first.
void drain(int out_fd, int err_fd, Streams& streams) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* into[2] = {&streams.out, &streams.err};
  int open_pipes = 2;
  char buffer[1 << 14];
  while (open_pipes > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
}

// A pipe whose ends close on exec. pipe2 makes it so at once; where the
// system lacks pipe2, fcntl follows pipe, and a child that another thread
// forks in between keeps an end until it exits: the checks' outputs stay
// their own, and a check waits at worst for that child's end.
bool make_pipe(int fds[2]) {
#if KIT_HAVE_PIPE2
  return ::pipe2(fds, O_CLOEXEC) == 0;
#else
  if (::pipe(fds) != 0) return false;
  if (::fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0) return true;
  ::close(fds[0]);
  ::close(fds[1]);
  return false;
#endif
}

// Runs the child in the task folder with its standard output and error on
// pipes: no files to make, and none to remove. Between fork and exec only
// calls that are safe in a child of a threaded process: everything is
// prepared before the fork. Returns the exit code, -1 when it did not exit.
int spawn_and_wait(Spawn& s, Streams& streams) {
  std::vector<char*> argv = pointers(s.argv), env = pointers(s.env);
  int out[2], err[2];
  if (!make_pipe(out)) return -1;
  if (!make_pipe(err)) {
    ::close(out[0]);
    ::close(out[1]);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(s.folder.c_str()) != 0) ::_exit(127);
    const int in = ::open(s.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execve(s.executable.c_str(), argv.data(), env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid > 0) drain(out[0], err[0], streams);
  ::close(out[0]);
  ::close(err[0]);
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An assembly source as the program of scorer or run: its machine text, in
// the scratch folder.
bool assemble_into(const std::string& source_file, const std::string& text_file, std::string& problem) {
  std::string source;
  if (!load_file(source_file, source)) {
    problem = "cannot read " + source_file;
    return false;
  }
  const AssemblyResult result = assemble(source_file, source, false);
  if (!result.ok) {
    problem = source_file + " does not assemble: " + result.diagnostics;
    return false;
  }
  if (!save_file(text_file, result.machine_text)) {
    problem = "cannot write the machine text of " + source_file;
    return false;
  }
  return true;
}

// scorer's fourth argument names the report it writes, and the fifth its
// form: the files a check reads come before them.
constexpr std::size_t kReportArgument = 4;

std::size_t files_read(const std::vector<std::string>& words) {
  return words[0] == "scorer" ? std::min(words.size(), kReportArgument) : words.size();
}

// The report as one line after the record: its bytes escaped, so that a
// report without a line feed, or of several lines, is shown exactly.
std::string report_line(const std::string& report) {
  std::string text;
  return load_file(report, text) ? "report: " + escaped(text) + "\n" : "no report\n";
}

bool files_exist(const std::vector<std::string>& words, const std::string& folder, std::string& problem) {
  for (std::size_t i = 1; i < files_read(words); ++i) {
    if (::access(in_folder(folder, words[i]).c_str(), F_OK) != 0) {
      problem = "file " + words[i] + " does not exist";
      return false;
    }
  }
  return true;
}

}  // namespace

bool check_kind_of(const std::string& program, CheckKind& kind) {
  if (program == "run") {
    kind = CheckKind::console;
    return true;
  }
  if (program == "trace") {
    kind = CheckKind::trace;
    return true;
  }
  kind = CheckKind::record;
  if (program == "scorer") return true;
  for (const char* name : kComparators)
    if (program == name) return true;
  return false;
}

Observation observe(const Block& block, const std::string& folder, const std::string& executable,
                    const PrivateDirectory& scratch, const std::string& tag) {
  Observation seen;
  CheckKind kind = CheckKind::record;
  check_kind_of(block.words[0], kind);
  // trace's arguments are options too; a missing file shows in its exit code.
  if (kind != CheckKind::trace && !files_exist(block.words, folder, seen.problem)) return seen;
  Spawn s{folder, executable, "/dev/null", block.words, {}};
  s.argv[0] = executable;
  const std::string record = scratch.file("record-" + tag);
  s.env = environment_with_record(record);
  const bool assembles = kind != CheckKind::trace && s.argv.size() > 1 && ends_with(s.argv[1], ".asm");
  if (assembles) {
    const std::string text = scratch.file("program-" + tag + ".txt");
    if (!assemble_into(in_folder(folder, s.argv[1]), text, seen.problem)) return seen;
    s.argv[1] = text;
  }
  // A report named in the task folder goes to the scratch folder instead: a
  // check never writes into the task, and what the report holds is part of
  // what the check leaves.
  const std::string report = scratch.file("report-" + tag);
  const bool report_kept = block.words[0] == "scorer" && s.argv.size() > kReportArgument && s.argv[4][0] != '/';
  if (report_kept) s.argv[kReportArgument] = report;
  if (kind == CheckKind::console) {
    // Opened by the child, in the task folder.
    if (s.argv.size() > 2) s.input = s.argv[2];
    s.argv.resize(2);
  }
  Streams streams;
  seen.exit_code = spawn_and_wait(s, streams);

  const bool recorded = ::access(record.c_str(), F_OK) == 0;
  if (kind != CheckKind::record) {
    seen.content = streams.out + streams.err;
    if (kind == CheckKind::trace && recorded) seen.problem = "wrote an eval record";
  } else if (!streams.out.empty()) {
    seen.problem = "wrote to standard output";
  } else if (!recorded) {
    seen.problem = "left no eval record";
  } else {
    load_file(record, seen.content);
    if (report_kept) seen.content += report_line(report);
  }
  return seen;
}
