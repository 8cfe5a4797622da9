/*
 * Runs the program named by each block of the folders' expected.txt, compares exit code and
 * content with the block, and on update writes the observed results back. A FolderCheck parses one
 * file and prepares its checks; check_folders() pools the checks of all folders, has run_checks()
 * fill them in parallel, hands them back in the same order and lets each folder report. The
 * workers print nothing themselves, which keeps the report's order independent of the number of
 * jobs. init_task() takes the same path with a generated text and update switched on.
 */
#include "check_tasks.h"

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "file_reading.h"
#include "folder_writes.h"
#include "observe.h"
#include "private_directory.h"
#include "stale_programs.h"
#include "stop_signals.h"
#include "task_file.h"
#include "task_folders.h"

namespace taskcheck {

namespace {

// One block to run and what came of it. Both pointers are borrowed: the folder and the parsed
// block must stay in place as long as the check is used. When executable is empty, either
// skip_reason or seen.problem says why.
struct Check {
  const TaskFolder* folder;
  const Block* block;
  std::string executable;  // empty: not run
  std::string skip_reason;
  Observation seen;
};

// Runs the checks on `jobs` threads: the checks are processes, each with a
// record of its own in one scratch folder.
void run_checks(std::vector<Check>& checks, const CheckSettings& settings) {
  const PrivateDirectory scratch("taskcheck");
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment gives each index to exactly one thread, so the workers write to
    // different elements and need no lock.
    for (std::size_t i; (i = next++) < checks.size();) {
      Check& c = checks[i];
      if (c.executable.empty()) continue;
      // Without a scratch folder each check that could have run fails with this reason, and the
      // report is still made.
      if (scratch.path().empty())
        c.seen.problem = "cannot make a scratch folder: " + scratch.failure();
      else
        c.seen = observe(*c.block, c.folder->path, c.executable, scratch, std::to_string(i), settings.timeout_seconds);
    }
  };
  std::vector<std::thread> threads;
  // The calling thread is a worker too: 4 jobs start three threads, 1 job starts none.
  for (int j = 1; j < settings.jobs; ++j) threads.emplace_back(worker);
  worker();
  // The workers use `next` and `scratch` by reference, so they must all have ended before this
  // function returns.
  for (std::thread& t : threads) t.join();
}

// The contestant output a scorer or comparator check judges.
const std::string* judged_output(const Block& block) {
  CheckKind kind;
  return check_kind_of(block.words[0], kind) && kind == CheckKind::record && block.words.size() > 2 ? &block.words[2]
                                                                                                    : nullptr;
}

// expected.txt holds lines, each ended by a line feed, the last not empty.
bool keepable(const std::string& content) {
  // "a\n" can be kept; "a" and "a\n\n" cannot.
  return content.empty() || (content.back() == '\n' && (content.size() < 2 || content[content.size() - 2] != '\n'));
}

// A fault of expected.txt at a line of it, as "expected.txt:7: message".
std::string at_line(std::size_t line, const std::string& message) {
  // `line` counts from 0: index 6 is shown as 7.
  return std::string(kTaskFile) + ":" + std::to_string(line + 1) + ": " + message;
}

// One folder from parsing to report, in a fixed order: the constructor prepares the checks, the
// caller runs them and puts the results back through checks(), then report() is called. The checks
// point into file_, so those of a copied FolderCheck would still point into the original.
class FolderCheck {
 public:
  // The checks of the folder's expected.txt, or of `text` in its place.
  FolderCheck(const TaskFolder& folder, const Programs& programs, const std::string* text = nullptr)
      : folder_(folder), created_(text != nullptr) {
    std::string read, failure;
    if (text == nullptr && !read_whole_file(folder.path + "/" + kTaskFile, kTaskFileCap, read, failure)) {
      // An unreadable file is treated like one that does not parse: it yields no checks, and
      // report() gives the error as a fault.
      file_.error = failure;
      return;
    }
    file_ = parse_task_file(text != nullptr ? *text : read);
    if (!file_.error.empty()) return;
    // From here on file_.blocks must not change, since each check keeps the address of its block.
    for (const Block& block : file_.blocks) checks_.push_back(prepared(block, programs));
  }

  std::vector<Check>& checks() { return checks_; }

  void report(const CheckSettings& settings, CheckReport& report) {
    // A file with an error ends the report here, with nothing else looked at or written.
    // error_line counts from 1, with 0 for no line, while at_line() counts from 0.
    if (!file_.error.empty())
      return report.fault(folder_.name,
                          file_.error_line != 0 ? at_line(file_.error_line - 1, file_.error) : file_.error);
    for (const std::string& stale : stale_programs(folder_.path)) report.fault(folder_.name, stale);
    // Entries share their index with checks and blocks; just the updated ones are filled in.
    std::vector<ObservedBlock> observed(checks_.size());
    for (std::size_t i = 0; i < checks_.size(); ++i) {
      const CheckOutcome outcome = outcome_of(checks_[i], settings.update);
      if (outcome.result == CheckResult::updated)
        observed[i] = {true, outcome.exit_code, content_lines(outcome.content)};
      report.check(folder_.name, outcome);
      note_unnamed_full_marks(checks_[i], report);
    }
    report_unchecked_outputs(report);
    if (settings.update) write_observed(observed, report);
  }

 private:
  Check prepared(const Block& block, const Programs& programs) const {
    Check c{&folder_, &block, {}, {}, {}};
    CheckKind kind;
    // An unknown program name is a failure, a known one whose program is not found merely a skip.
    // Emptiness is tested first because words[0] does not exist in an empty list.
    if (block.words.empty() || !check_kind_of(block.words[0], kind)) {
      c.seen.problem = "no program of the kit is called " + (block.words.empty() ? "''" : block.words[0]);
    } else {
      c.executable = programs.find(block.words[0]);
      if (c.executable.empty()) c.skip_reason = "no program '" + block.words[0] + "' found";
    }
    return c;
  }

  static CheckOutcome outcome_of(const Check& c, bool update) {
    CheckOutcome o;
    o.block = c.block;
    if (!c.skip_reason.empty()) {
      o.result = CheckResult::skip;
      o.problem = c.skip_reason;
      return o;
    }
    if (!c.seen.problem.empty()) {
      o.result = CheckResult::fail;
      o.problem = c.seen.problem;
      return o;
    }
    o.observed = true;
    o.exit_code = c.seen.exit_code;
    o.content = c.seen.content;
    const Block& block = *c.block;
    const bool has_exit = expected_exit(block) >= 0;
    // The result is still the default, pass. A block without an exit code never gets it, even when
    // the content agrees.
    if (has_exit && o.content == joined_lines(block.lines) && o.exit_code == expected_exit(block)) return o;
    if (update && keepable(o.content)) {
      o.result = CheckResult::updated;
      return o;
    }
    o.result = CheckResult::fail;
    // With update on, this point is reached only when keepable() refused the content.
    o.unwritable = update;
    if (!has_exit)
      o.problem =
          at_line(block.exit_line_at != 0 ? block.exit_line_at : block.first_line + 1,
                  "the line after the header must be 'exit <code>'" + std::string(update ? "" : "; --update fills it"));
    return o;
  }

  // An output that gets full marks is a right answer only by its name: the
  // setter says which, and the search trusts the names.
  void note_unnamed_full_marks(const Check& c, CheckReport& report) const {
    const std::string* output = judged_output(*c.block);
    if (c.seen.problem.empty() && c.seen.full_marks && output != nullptr && !is_right_answer(*output))
      report.note(folder_.name, c.block, "full marks, not named right");
  }

  // Every contestant output of the folder must be judged by some check.
  void report_unchecked_outputs(CheckReport& report) const {
    for (const std::string& output : output_files(folder_.path)) {
      bool named = false;
      // Word 0, the program, is left out. Names must be equal as written: "./1.out" does not name
      // "1.out".
      for (const Block& block : file_.blocks)
        for (std::size_t w = 1; w < block.words.size(); ++w) named = named || block.words[w] == output;
      if (!named) report.fault(folder_.name, output + " is checked by no block of expected.txt");
    }
  }

  void write_observed(const std::vector<ObservedBlock>& observed, CheckReport& report) const {
    // A new file is written even if every check was skipped; an existing one is left untouched
    // unless some block is replaced.
    bool changed = created_;
    for (const ObservedBlock& b : observed) changed = changed || b.replace;
    if (!changed) return;
    const FolderWrite written = write_in_folder(folder_.path, kTaskFile, rewritten_task_file(file_, observed));
    const std::string path = folder_.path + "/" + kTaskFile;
    if (!written.written) return report.fault(folder_.name, written.failure);
    if (written.replaced_link) report.note(folder_.name, nullptr, replaced_link_note(path));
    report.wrote(path);
  }

  const TaskFolder& folder_;
  const bool created_;  // expected.txt is new: written even when no check changed
  TaskFile file_;
  std::vector<Check> checks_;
};

// Every check of every folder in one pool, reported folder by folder.
int check_folders(const std::vector<TaskFolder>& folders, const Programs& programs, const CheckSettings& settings,
                  const std::string* text, CheckReport& report) {
  // Reserved: each check points into its folder's blocks.
  std::vector<FolderCheck> checks_of;
  checks_of.reserve(folders.size());
  for (const TaskFolder& folder : folders) checks_of.emplace_back(folder, programs, text);
  std::vector<Check> all;
  for (FolderCheck& f : checks_of) all.insert(all.end(), f.checks().begin(), f.checks().end());
  run_checks(all, settings);
  wait_if_stopping();
  // `all` was filled in this same order, so a running index finds each result: folders with 2 and
  // 3 checks take 0 to 1 and 2 to 4.
  std::size_t next = 0;
  for (FolderCheck& f : checks_of) {
    for (Check& c : f.checks()) c = std::move(all[next++]);
    f.report(settings, report);
  }
  return report.summary();
}

}  // namespace

int check_tasks(const std::vector<std::string>& paths, const Programs& programs, const CheckSettings& settings,
                std::ostream& out) {
  CheckReport report(out, settings.json);
  std::vector<TaskFolder> folders;
  for (const std::string& path : paths) {
    const std::vector<TaskFolder> found = task_folders(path);
    if (found.empty()) report.fault(path, "no expected.txt there or in a folder under it");
    folders.insert(folders.end(), found.begin(), found.end());
  }
  return check_folders(folders, programs, settings, nullptr, report);
}

int init_task(const std::string& folder, const Programs& programs, const CheckSettings& settings, std::ostream& out) {
  CheckReport report(out, settings.json);
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat status;
  const std::vector<std::string> outputs = output_files(path);
  // lstat() does not follow links, so even a dangling link called expected.txt counts as present.
  if (::lstat((path + "/" + kTaskFile).c_str(), &status) == 0) {
    report.fault(path, "has an expected.txt already; --init writes only a new one");
  } else if (outputs.empty()) {
    report.fault(path, "holds no *.out to check");
  } else {
    const std::string answer = std::string(kInitAnswerFile);
    const bool has_answer = ::lstat((path + "/" + answer).c_str(), &status) == 0;
    // An answer file that exists is kept as it is and passes for a successful write.
    const FolderWrite written = has_answer ? FolderWrite{true, false, {}} : write_in_folder(path, answer, "");
    if (!written.written) {
      report.fault(path, written.failure);
    } else {
      if (!has_answer) report.wrote(path + "/" + answer);
      const std::string text = skeleton_task_file(outputs);
      CheckSettings filling = settings;
      // With update on, results that differ from the skeleton count as updated instead of failed,
      // provided they can be kept.
      filling.update = true;
      return check_folders({{path, path}}, programs, filling, &text, report);
    }
  }
  // Each way here has reported a fault, so the status is kFailedStatus.
  return report.summary();
}

}  // namespace taskcheck
