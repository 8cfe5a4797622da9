#include "observe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "assembler.h"
#include "checker_table.h"
#include "child_process.h"
#include "eval_format.h"
#include "file_reading.h"
#include "file_writing.h"
#include "private_directory.h"
#include "shown_bytes.h"
#include "stop_signals.h"
#include "task_folders.h"

extern char** environ;

namespace taskcheck {

namespace {

constexpr const char* kRecordVariable = "EVAL_RECORD=";
// Far more than any record, report or output of a check that the kit's
// programs write; a check that leaves more fails instead of filling memory.
constexpr FileCap kLeftCap{std::size_t{64} << 20, "the most a check may leave"};

// The environment of the check: this one's, with the record moved.
std::vector<std::string> environment_with_record(const std::string& record) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, kRecordVariable, std::strlen(kRecordVariable)) != 0) env.emplace_back(*entry);
  env.push_back(kRecordVariable + record);
  return env;
}

// An assembly source as the program of scorer or run: its machine text, in
// the scratch folder.
bool assemble_into(const std::string& source_file, const std::string& text_file, std::string& problem) {
  AssembledFile assembled;
  std::string failure;
  if (!assemble_file(source_file, false, assembled, failure)) {
    problem = failure;
    return false;
  }
  const AssemblyResult& result = assembled.result;
  if (!result.ok) {
    problem = source_file + " does not assemble: " + result.diagnostics;
    return false;
  }
  if (!write_file_whole(text_file, result.machine_text, "taskcheck", failure)) {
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
    const char* kind = S_ISFIFO(status.st_mode)                             ? "a FIFO"
                       : S_ISSOCK(status.st_mode)                           ? "a socket"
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
  return read_whole_file(file.scratch_path, kLeftCap, text, failure)
             ? std::string(file.shown_as) + ": " + one_line_escaped(text) + "\n"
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
  return find_kit_checker(program) != nullptr;
}

namespace {

// The check as a child: its command line, with a machine text in place of
// an assembly source and the scratch folder's files in place of those it
// would write, and how it starts.
struct PreparedCheck {
  std::vector<std::string> argv;
  ChildOptions options;
  std::vector<Redirected> redirected;
};

bool prepare(const Block& block, CheckKind kind, const std::string& folder, const std::string& executable,
             const PrivateDirectory& scratch, const std::string& tag, unsigned timeout_seconds, PreparedCheck& check,
             std::string& problem) {
  std::vector<std::string>& argv = check.argv;
  argv = block.words;
  argv[0] = executable;
  ChildOptions& options = check.options;
  options.environment = environment_with_record(scratch.file("record-" + tag));
  options.working_folder = folder;
  options.group = ChildGroup::own;
  options.set_up = unblock_stop_signals;
  options.timeout_ms = static_cast<int>(timeout_seconds * 1000);
  if (kind != CheckKind::trace && argv.size() > 1 && argv[1].ends_with(".asm")) {
    const std::string text = scratch.file("program-" + tag + ".txt");
    if (!assemble_into(in_folder(folder, argv[1]), text, problem)) return false;
    argv[1] = text;
  }
  // A file the check would write goes to the scratch folder instead: a check
  // never writes into the task nor anywhere else, and what the file holds is
  // part of what the check leaves.
  const WrittenArgument written = written_argument(block.words, kind);
  if (written.index != 0 && !passes_through(argv[written.index].substr(written.offset))) {
    std::string& argument = argv[written.index];
    check.redirected.push_back(
        {argument.substr(written.offset), scratch.file(std::string(written.shown_as) + "-" + tag), written.shown_as});
    argument = argument.substr(0, written.offset) + check.redirected.back().scratch_path;
  }
  if (kind == CheckKind::console) {
    // Opened by the child, in the task folder; empty input otherwise.
    if (argv.size() > 2) options.input_file = argv[2];
    argv.resize(2);
  }
  return true;
}

// Runs the check where a stop can end it; false with `problem` when it did
// not run to its end.
bool run_watched(PreparedCheck& check, unsigned timeout_seconds, const PrivateDirectory& scratch, ChildResult& ran,
                 std::string& problem) {
  ChildWatch watch;
  check.options.watch = &watch;
  const WatchedCheck watched(watch);
  if (stopping()) {
    problem = "stopped";
    return false;
  }
  ran = run_program(check.argv, check.options);
  if (ran.timed_out)
    problem = "timed out after " + std::to_string(timeout_seconds) + " s, and was killed";
  else if (ran.fault == ChildFault::not_run)
    problem = ran.failure;
  else if (!scratch.still_in_place())
    problem = "the scratch folder was moved";
  return problem.empty();
}

// What a record-writing check leaves: its record, read as fields too.
void take_record(const std::string& checker, const std::string& path, Observation& seen) {
  std::string failure;
  if (!read_whole_file(path, kLeftCap, seen.content, failure)) seen.problem = failure;
  const bool library = find_kit_checker(checker)->kind == CheckerKind::scorer;
  const ParsedRecord parsed = parse_record(seen.content, library ? RecordWriter::library : RecordWriter::comparator);
  seen.full_marks = parsed.whole && parsed.verdict == RecordVerdict::ok && parsed.score == kRecordFullMarks;
}

}  // namespace

Observation observe(const Block& block, const std::string& folder, const std::string& executable,
                    const PrivateDirectory& scratch, const std::string& tag, unsigned timeout_seconds) {
  Observation seen;
  CheckKind kind = CheckKind::record;
  check_kind_of(block.words[0], kind);
  if (!names_no_special_file(block.words, folder, seen.problem)) return seen;
  // trace's arguments are options too; a missing file shows in its exit code.
  if (kind != CheckKind::trace && !files_exist(block.words, folder, seen.problem)) return seen;
  PreparedCheck check;
  ChildResult ran;
  if (!prepare(block, kind, folder, executable, scratch, tag, timeout_seconds, check, seen.problem) ||
      !run_watched(check, timeout_seconds, scratch, ran, seen.problem))
    return seen;
  seen.exit_code = ran.exit_code();
  const std::string record_name = "record-" + tag;
  const int record_fd = scratch.open_file(record_name, O_RDONLY);
  const bool recorded = record_fd >= 0;
  if (recorded) ::close(record_fd);
  if (kind != CheckKind::record) {
    seen.content = ran.out + ran.err;
    if (kind == CheckKind::trace && recorded) seen.problem = "wrote an eval record";
  } else if (!ran.out.empty()) {
    seen.problem = "wrote to standard output";
  } else if (!recorded) {
    seen.problem = "left no eval record";
  } else {
    take_record(block.words[0], scratch.file(record_name), seen);
  }
  for (const Redirected& file : check.redirected) {
    replace_all(seen.content, file.scratch_path, file.as_written);
    if (seen.problem.empty()) seen.content += written_line(file);
  }
  return seen;
}

}  // namespace taskcheck
