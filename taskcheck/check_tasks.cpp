#include "check_tasks.h"

#include <atomic>
#include <thread>

#include "escaped_text.h"
#include "observe.h"
#include "private_directory.h"
#include "task_file.h"
#include "task_folders.h"
#include "whole_files.h"

namespace {

struct Tally {
  int passed = 0, failed = 0, skipped = 0;
};

struct Check {
  const TaskFolder* folder;
  const Block* block;
  std::string executable;  // empty: skipped
  std::string skip_reason;
  Observation seen;
};

std::vector<std::string> lines_of(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// An outcome on one line: the exit code, then the content's lines, a few at most.
std::string outcome(int exit_code, const std::vector<std::string>& lines) {
  constexpr std::size_t kShownLines = 3;
  std::string text = "exit " + std::to_string(exit_code);
  for (std::size_t i = 0; i < lines.size() && i < kShownLines; ++i) text += (i ? " / " : ": ") + escaped(lines[i]);
  if (lines.size() > kShownLines) text += " / ... (" + std::to_string(lines.size()) + " lines)";
  return text;
}

void show_lines(std::ostream& out, const char* mark, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << "    " << mark << ' ' << escaped(line) << '\n';
}

// Runs the checks on `jobs` threads: the checks are processes, each with a
// record of its own in one scratch folder.
void run_checks(std::vector<Check>& checks, int jobs) {
  const PrivateDirectory scratch("taskcheck");
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next++) < checks.size();) {
      Check& c = checks[i];
      if (c.executable.empty()) continue;
      if (scratch.path().empty())
        c.seen.problem = "cannot make a scratch folder";
      else
        c.seen = observe(*c.block, c.folder->path, c.executable, scratch, std::to_string(i));
    }
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
}

class FolderCheck {
 public:
  FolderCheck(const TaskFolder& folder, const Programs& programs) : folder_(folder) {
    std::string text;
    if (!load_file(folder.path + "/" + kTaskFile, text)) {
      file_.error = "cannot read expected.txt";
      return;
    }
    file_ = parse_task_file(text);
    if (!file_.error.empty()) return;
    for (const Block& block : file_.blocks) checks_.push_back(prepared(block, programs));
  }

  std::vector<Check>& checks() { return checks_; }

  void report(const CheckSettings& settings, Tally& tally, std::ostream& out) {
    if (!file_.error.empty()) return fail(tally, out, file_.error);
    std::vector<ObservedBlock> observed(checks_.size());
    for (std::size_t i = 0; i < checks_.size(); ++i) report_check(checks_[i], settings, observed[i], tally, out);
    report_unchecked_outputs(tally, out);
    if (settings.update) write_observed(observed, tally, out);
  }

 private:
  Check prepared(const Block& block, const Programs& programs) const {
    Check c{&folder_, &block, {}, {}, {}};
    CheckKind kind;
    if (block.words.empty() || !check_kind_of(block.words[0], kind)) {
      c.seen.problem = "no program of the kit is called " + (block.words.empty() ? "''" : block.words[0]);
    } else if (expected_exit(block) < 0) {
      c.seen.problem = "the line after the header must be 'exit <code>'";
    } else {
      c.executable = programs.find(block.words[0]);
      if (c.executable.empty()) c.skip_reason = "no program '" + block.words[0] + "' found";
    }
    return c;
  }

  std::string label(const Check& c) const { return folder_.name + ": " + c.block->header; }

  void fail(Tally& tally, std::ostream& out, const std::string& what) {
    out << "FAIL " << folder_.name << ": " << what << '\n';
    ++tally.failed;
  }

  void report_check(const Check& c, const CheckSettings& settings, ObservedBlock& observed, Tally& tally,
                    std::ostream& out) {
    const Block& block = *c.block;
    if (!c.skip_reason.empty()) {
      out << "skip " << label(c) << " | " << c.skip_reason << '\n';
      ++tally.skipped;
      return;
    }
    const std::string expected = outcome(expected_exit(block), block.lines);
    if (!c.seen.problem.empty()) {
      out << "FAIL " << label(c) << " | expected " << expected << " | observed: " << c.seen.problem << '\n';
      ++tally.failed;
      return;
    }
    const std::vector<std::string> seen_lines = lines_of(c.seen.content);
    const bool same_content = c.seen.content == joined_lines(block.lines);
    const bool same = same_content && c.seen.exit_code == expected_exit(block);
    const std::string seen = outcome(c.seen.exit_code, seen_lines);
    if (same) {
      out << "pass " << label(c) << " | expected " << expected << " | observed the same\n";
      ++tally.passed;
      return;
    }
    if (settings.update && keepable(c.seen.content)) {
      observed = {true, c.seen.exit_code, seen_lines};
      out << "updated " << label(c) << " | was " << expected << " | now " << seen << '\n';
      show_lines(out, "-", {block.exit_line});
      show_lines(out, "-", block.lines);
      show_lines(out, "+", {"exit " + std::to_string(c.seen.exit_code)});
      show_lines(out, "+", seen_lines);
      ++tally.passed;
      return;
    }
    out << "FAIL " << label(c) << " | expected " << expected << " | observed " << seen << '\n';
    if (settings.update)
      out << "    (not written: expected.txt cannot hold content that does not end in a line feed)\n";
    if (!same_content) {
      out << "    content differs (expected <, observed >):\n";
      show_lines(out, "<", block.lines);
      show_lines(out, ">", seen_lines);
    }
    ++tally.failed;
  }

  // expected.txt holds lines, each ended by a line feed, the last not empty.
  static bool keepable(const std::string& content) {
    return content.empty() || (content.back() == '\n' && (content.size() < 2 || content[content.size() - 2] != '\n'));
  }

  // Every contestant output of the folder must be judged by some check.
  void report_unchecked_outputs(Tally& tally, std::ostream& out) {
    for (const std::string& output : output_files(folder_.path)) {
      bool named = false;
      for (const Block& block : file_.blocks)
        for (std::size_t w = 1; w < block.words.size(); ++w) named = named || block.words[w] == output;
      if (!named) fail(tally, out, output + " is checked by no block of expected.txt");
    }
  }

  void write_observed(const std::vector<ObservedBlock>& observed, Tally& tally, std::ostream& out) {
    bool changed = false;
    for (const ObservedBlock& b : observed) changed = changed || b.replace;
    if (!changed) return;
    const std::string path = folder_.path + "/" + kTaskFile;
    if (!save_file(path, rewritten_task_file(file_, observed))) return fail(tally, out, "cannot write expected.txt");
    out << "wrote " << path << '\n';
  }

  const TaskFolder& folder_;
  TaskFile file_;
  std::vector<Check> checks_;
};

}  // namespace

int check_tasks(const std::vector<std::string>& paths, const Programs& programs, const CheckSettings& settings,
                std::ostream& out) {
  Tally tally;
  std::vector<std::vector<TaskFolder>> folders;
  for (const std::string& path : paths) {
    folders.push_back(task_folders(path));
    if (folders.back().empty()) {
      out << "FAIL " << path << ": no expected.txt there or in a folder under it\n";
      ++tally.failed;
    }
  }
  // Every check of every folder in one pool, reported folder by folder.
  std::size_t folder_count = 0;
  for (const auto& list : folders) folder_count += list.size();
  // Reserved: each check points into its folder's blocks.
  std::vector<FolderCheck> checks_of;
  checks_of.reserve(folder_count);
  for (const auto& list : folders)
    for (const TaskFolder& folder : list) checks_of.emplace_back(folder, programs);
  std::vector<Check> all;
  for (FolderCheck& f : checks_of) all.insert(all.end(), f.checks().begin(), f.checks().end());
  run_checks(all, settings.jobs);
  std::size_t next = 0;
  for (FolderCheck& f : checks_of) {
    for (Check& c : f.checks()) c = std::move(all[next++]);
    f.report(settings, tally, out);
  }
  out << "passed " << tally.passed << ", failed " << tally.failed << ", skipped " << tally.skipped << '\n';
  if (tally.failed) return 1;
  return tally.skipped ? kSkippedStatus : 0;
}
