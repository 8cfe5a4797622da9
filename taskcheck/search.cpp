#include "search.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <vector>

#include "assembler.h"
#include "in_process_check.h"
#include "mutants.h"
#include "private_directory.h"
#include "task_file.h"
#include "task_folders.h"
#include "whole_files.h"

namespace {

constexpr int kCannotSearch = 2;

struct RightOutput {
  std::string program;  // as the block names it
  std::string output;
};

// The task's own checker is program.txt or program.asm; blocks of other
// programs (drafts) show what those do, and are no word on what is right.
bool is_task_checker(const std::string& program) { return program == "program.txt" || program == "program.asm"; }

bool expects_full_marks(const Block& block) {
  return block.words.size() == 4 && block.words[0] == "scorer" && is_task_checker(block.words[1]) &&
         expected_exit(block) == 0 && block.lines.size() == 2 && block.lines[0].rfind("ok ", 0) == 0 &&
         block.lines[1] == "10";
}

// Each right output once, with the checker that judges its mutants.
std::vector<RightOutput> right_outputs(const TaskFile& file, const std::string& checker) {
  std::vector<RightOutput> found;
  std::set<std::string> seen;
  for (const Block& block : file.blocks)
    if (expects_full_marks(block) && seen.insert(block.words[2]).second)
      found.push_back({checker.empty() ? block.words[1] : checker, block.words[2]});
  return found;
}

// The hashes survivors.txt accepts: the first word of each line that is not
// a comment.
std::set<std::string> accepted_hashes(const std::string& folder) {
  std::set<std::string> hashes;
  std::string text;
  if (!load_file(folder + "/" + kSurvivorsFile, text)) return hashes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string hash;
    if (words >> hash && hash[0] != '#') hashes.insert(hash);
  }
  return hashes;
}

// The machine text the judge parses: the program file itself, or what an
// assembly source assembles to.
bool machine_text_file(const std::string& folder, const std::string& program, const PrivateDirectory& scratch,
                       std::string& path, std::string& error) {
  path = program[0] == '/' ? program : folder + "/" + program;
  if (program.size() < 4 || program.compare(program.size() - 4, 4, ".asm") != 0) return true;
  std::string source;
  if (!load_file(path, source)) {
    error = "cannot read " + program;
    return false;
  }
  const AssemblyResult result = assemble(program, source, false);
  path = scratch.file("program.txt");
  if (!result.ok || !save_file(path, result.machine_text)) {
    error = program + " does not assemble";
    return false;
  }
  return true;
}

enum Judged : unsigned char { kRejected = 0, kFullMarks = 1, kNotJudged = 2 };

// Each worker judges every `jobs`-th mutant from its own first one; the
// verdicts meet in one shared table, so the report cannot depend on `jobs`.
bool judge_in_workers(const std::string& program, const std::vector<Mutant>& mutants, int jobs,
                      std::vector<unsigned char>& verdicts, std::string& error) {
  const std::size_t n = mutants.size();
  void* shared = ::mmap(nullptr, n + 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    error = "cannot share the verdicts between workers";
    return false;
  }
  auto* table = static_cast<unsigned char*>(shared);
  std::fill(table, table + n, kNotJudged);
  std::vector<pid_t> workers;
  for (int w = 0; w < jobs; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      InProcessCheck judge;
      if (!judge.load(program)) ::_exit(1);
      for (std::size_t i = static_cast<std::size_t>(w); i < n; i += static_cast<std::size_t>(jobs))
        table[i] = judge.check(mutants[i].bytes).full_marks() ? kFullMarks : kRejected;
      ::_exit(0);
    }
    if (pid > 0) workers.push_back(pid);
  }
  bool all_done = static_cast<int>(workers.size()) == jobs;
  for (const pid_t pid : workers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    all_done = all_done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  verdicts.assign(table, table + n);
  ::munmap(shared, n + 1);
  for (const unsigned char v : verdicts) all_done = all_done && v != kNotJudged;
  if (!all_done) error = "a worker did not judge its share of the mutants";
  return all_done;
}

class TaskSearch {
 public:
  TaskSearch(const std::string& folder, const SearchSettings& settings, std::ostream& out)
      : folder_(folder), settings_(settings), out_(out), accepted_(accepted_hashes(folder)) {}

  int run() {
    std::string text;
    if (!load_file(folder_ + "/" + kTaskFile, text)) return cannot("cannot read " + std::string(kTaskFile));
    const TaskFile file = parse_task_file(text);
    if (!file.error.empty()) return cannot(file.error);
    const std::vector<RightOutput> rights = right_outputs(file, settings_.checker);
    if (rights.empty())
      return cannot("no scorer check of program.txt or program.asm in expected.txt expects full marks");
    for (const RightOutput& right : rights) {
      std::string content;
      if (load_file(folder_ + "/" + right.output, content)) known_right_.insert(content);
    }
    for (const RightOutput& right : rights)
      if (!search(right)) return kCannotSearch;
    out_ << survivors_ << " survivors, " << new_lines_.size() << " not accepted in " << kSurvivorsFile << '\n';
    if (settings_.accept && !new_lines_.empty()) return accept_new();
    return new_lines_.empty() ? 0 : 1;
  }

 private:
  int cannot(const std::string& why) {
    out_ << "search " << folder_ << ": " << why << '\n';
    return kCannotSearch;
  }

  bool search(const RightOutput& right) {
    PrivateDirectory scratch("taskcheck");
    std::string program, output, error;
    if (scratch.path().empty()) return cannot("cannot make a scratch folder"), false;
    if (!machine_text_file(folder_, right.program, scratch, program, error)) return cannot(error), false;
    if (!load_file(folder_ + "/" + right.output, output)) return cannot("cannot read " + right.output), false;
    if (!right_output_passes(program, output, error)) return cannot(error), false;

    const std::vector<Mutant> mutants = mutants_of(output, settings_.seed, settings_.count);
    std::vector<unsigned char> verdicts;
    if (!judge_in_workers(program, mutants, settings_.jobs, verdicts, error)) return cannot(error), false;
    out_ << "search " << folder_ << ": " << mutants.size() << " mutants of " << right.output << " judged by "
         << right.program << ", seed " << settings_.seed << '\n';
    // A mutant that is another right output of the task is no news.
    for (std::size_t i = 0; i < mutants.size(); ++i)
      if (verdicts[i] == kFullMarks && known_right_.count(mutants[i].bytes) == 0)
        report_survivor(right, output, mutants[i]);
    return true;
  }

  // The judge must agree with the task before its word on a mutant counts.
  static bool right_output_passes(const std::string& program, const std::string& output, std::string& error) {
    std::vector<unsigned char> verdict;
    if (!judge_in_workers(program, {Mutant{output, "the right output"}}, 1, verdict, error)) return false;
    if (verdict[0] == kFullMarks) return true;
    error = "scorer's check in this process does not give the right output full marks";
    return false;
  }

  void report_survivor(const RightOutput& right, const std::string& output, const Mutant& mutant) {
    const std::string hash = content_hash(mutant.bytes);
    const std::string line = hash + " " + right.output + " " + one_line_diff(output, mutant.bytes);
    const bool accepted = accepted_.count(hash) != 0;
    out_ << (accepted ? "accepted " : "survivor ") << line << "  (" << mutant.kind << ")\n";
    ++survivors_;
    if (!accepted) {
      new_lines_.push_back(line);
      accepted_.insert(hash);
    }
  }

  int accept_new() {
    std::string text;
    load_file(folder_ + "/" + kSurvivorsFile, text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& line : new_lines_) text += line + "\n";
    if (!save_file(folder_ + "/" + kSurvivorsFile, text)) return cannot("cannot write survivors.txt");
    out_ << "added " << new_lines_.size() << " to " << folder_ << "/" << kSurvivorsFile << '\n';
    return 0;
  }

  std::string folder_;
  const SearchSettings& settings_;
  std::ostream& out_;
  std::set<std::string> accepted_;
  std::set<std::string> known_right_;  // the contents of the task's right outputs
  std::vector<std::string> new_lines_;
  std::size_t survivors_ = 0;
};

}  // namespace

int search_task(const std::string& folder, const SearchSettings& settings, std::ostream& out) {
  return TaskSearch(folder, settings, out).run();
}
