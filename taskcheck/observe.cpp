#include "observe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>

#include "assembler.h"
#include "escaped_text.h"
#include "private_directory.h"
#include "output_files.h"
#include "text_file.h"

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

using Clock = std::chrono::steady_clock;

// Reads both pipes to their ends, whichever the child fills first; false
// when `deadline` came first (a zero deadline: none).
bool drain(int out_fd, int err_fd, Clock::time_point deadline, Streams& streams) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* into[2] = {&streams.out, &streams.err};
  int open_pipes = 2;
  char buffer[1 << 14];
  while (open_pipes > 0) {
    int wait_ms = -1;
    if (deadline != Clock::time_point{}) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait_ms = static_cast<int>(std::min<long long>(left, 60000));
    }
    const int ready = ::poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;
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
  return true;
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

struct Exit {
  int code = -1;  // -1 when the program did not exit normally
  bool timed_out = false;
};

// Runs the child in the task folder with its standard output and error on
// pipes: no files to make, and none to remove. The child leads a process
// group of its own, so that a check that outlives its time is killed with
// every process it started. Between fork and exec only calls that are safe
// in a child of a threaded process: everything is prepared before the fork.
Exit spawn_and_wait(Spawn& s, unsigned timeout_seconds, Streams& streams) {
  std::vector<char*> argv = pointers(s.argv), env = pointers(s.env);
  Exit exit;
  int out[2], err[2];
  if (!make_pipe(out)) return exit;
  if (!make_pipe(err)) {
    ::close(out[0]);
    ::close(out[1]);
    return exit;
  }
  const Clock::time_point deadline =
      timeout_seconds == 0 ? Clock::time_point{} : Clock::now() + std::chrono::seconds(timeout_seconds);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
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
  if (pid > 0) {
    // Set from both sides: the kill below must never find the group unmade.
    ::setpgid(pid, pid);
    if (!drain(out[0], err[0], deadline, streams)) {
      exit.timed_out = true;
      ::kill(-pid, SIGKILL);
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (pid < 0) return exit;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return exit;
  if (!exit.timed_out && WIFEXITED(status)) exit.code = WEXITSTATUS(status);
  return exit;
}

// An assembly source as the program of scorer or run: its machine text, in
// the scratch folder.
bool assemble_into(const std::string& source_file, const std::string& text_file, std::string& problem) {
  std::string source, failure;
  if (!read_text_file(source_file, source, failure)) {
    problem = failure;
    return false;
  }
  const AssemblyResult result = assemble(source_file, source, false);
  if (!result.ok) {
    problem = source_file + " does not assemble: " + result.diagnostics;
    return false;
  }
  if (!write_outputs({{text_file, result.machine_text}}, failure)) {
    problem = "cannot write the machine text of " + source_file + ": " + failure;
    return false;
  }
  return true;
}

// scorer's fourth argument names the report it writes, and the fifth its
// form: the files a check reads come before them.
constexpr std::size_t kReportArgument = 4;
constexpr const char* kTraceOutput = "--output";

std::size_t files_read(const std::vector<std::string>& words) {
  return words[0] == "scorer" ? std::min(words.size(), kReportArgument) : words.size();
}

// The devices every check may name as they are: nothing can hang on them.
bool passes_through(const std::string& path) { return path == "/dev/null" || path == "/dev/full"; }

// A file the check writes, put in the scratch folder in its place.
struct Redirected {
  std::string as_written;
  std::string scratch_path;
  const char* shown_as;  // "report" or "output"
};

// The argument of the check that names a file it writes: scorer's report,
// trace's --output (as "--output FILE" or "--output=FILE"). Points into
// `argv` at the argument, and at the position of the path in it.
struct WrittenArgument {
  std::size_t index = 0;  // 0: none
  std::size_t offset = 0;
  const char* shown_as = "";
};

WrittenArgument written_argument(const std::vector<std::string>& argv, CheckKind kind) {
  if (kind == CheckKind::record)
    return argv[0] == "scorer" && argv.size() > kReportArgument ? WrittenArgument{kReportArgument, 0, "report"}
                                                                 : WrittenArgument{};
  if (kind != CheckKind::trace) return {};
  const std::string option = kTraceOutput, joined = option + "=";
  for (std::size_t i = 1; i < argv.size() && argv[i] != "--"; ++i) {
    if (argv[i] == option && i + 1 < argv.size()) return {i + 1, 0, "output"};
    if (argv[i].rfind(joined, 0) == 0) return {i, joined.size(), "output"};
  }
  return {};
}

// The file, if any, that `word` names: the word itself, or the value of an
// option "--name=value".
std::string named_path(const std::string& word) {
  if (word.rfind("--", 0) != 0) return word;
  const std::size_t equals = word.find('=');
  return equals == std::string::npos ? std::string() : word.substr(equals + 1);
}

// A FIFO, a socket or a device named by the check would hang it or reach
// outside the task: refused before it starts. Folders stay (a checker
// judges "." as an output like any unreadable file).
bool names_no_special_file(const std::vector<std::string>& words, const std::string& folder, std::string& problem) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string path = named_path(words[i]);
    struct stat status;
    if (path.empty() || passes_through(path) || ::stat(in_folder(folder, path).c_str(), &status) != 0) continue;
    const char* kind = S_ISFIFO(status.st_mode)   ? "a FIFO"
                       : S_ISSOCK(status.st_mode) ? "a socket"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                            : nullptr;
    if (kind != nullptr) {
      problem = "refused: " + path + " is " + kind + ", which a check may not name";
      return false;
    }
  }
  return true;
}

// A written file as one line after the content: its bytes escaped, so that
// a file without a line feed, or of several lines, is shown exactly.
std::string written_line(const Redirected& file) {
  std::string text, failure;
  return read_text_file(file.scratch_path, text, failure) ? std::string(file.shown_as) + ": " + escaped(text) + "\n"
                                                          : std::string("no ") + file.shown_as + "\n";
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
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
                    const PrivateDirectory& scratch, const std::string& tag, unsigned timeout_seconds) {
  Observation seen;
  CheckKind kind = CheckKind::record;
  check_kind_of(block.words[0], kind);
  if (!names_no_special_file(block.words, folder, seen.problem)) return seen;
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
  // A file the check would write goes to the scratch folder instead: a check
  // never writes into the task nor anywhere else, and what the file holds is
  // part of what the check leaves.
  const WrittenArgument written = written_argument(block.words, kind);
  std::vector<Redirected> redirected;
  if (written.index != 0 && !passes_through(s.argv[written.index].substr(written.offset))) {
    std::string& argument = s.argv[written.index];
    redirected.push_back({argument.substr(written.offset), scratch.file(std::string(written.shown_as) + "-" + tag),
                          written.shown_as});
    argument = argument.substr(0, written.offset) + redirected.back().scratch_path;
  }
  if (kind == CheckKind::console) {
    // Opened by the child, in the task folder.
    if (s.argv.size() > 2) s.input = s.argv[2];
    s.argv.resize(2);
  }
  Streams streams;
  const Exit exit = spawn_and_wait(s, timeout_seconds, streams);
  if (exit.timed_out) {
    seen.problem = "timed out after " + std::to_string(timeout_seconds) + " s, and was killed";
    return seen;
  }
  seen.exit_code = exit.code;

  const bool recorded = ::access(record.c_str(), F_OK) == 0;
  if (kind != CheckKind::record) {
    seen.content = streams.out + streams.err;
    if (kind == CheckKind::trace && recorded) seen.problem = "wrote an eval record";
  } else if (!streams.out.empty()) {
    seen.problem = "wrote to standard output";
  } else if (!recorded) {
    seen.problem = "left no eval record";
  } else {
    std::string failure;
    read_text_file(record, seen.content, failure);
  }
  for (const Redirected& file : redirected) {
    replace_all(seen.content, file.scratch_path, file.as_written);
    if (seen.problem.empty()) seen.content += written_line(file);
  }
  return seen;
}
