#include "search.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>

#include "assembler.h"
#include "mutants.h"
#include "private_directory.h"
#include "referee.h"
#include "task_file.h"
#include "task_folders.h"
#include "whole_files.h"

namespace {

constexpr int kCannotSearch = 2;
constexpr std::size_t kFirstFew = 5;                     // holes and too strict ones shown of each
constexpr std::size_t kBatchBytes = std::size_t{1} << 24;  // a batch's mutants hold this many bytes at most

struct RightOutput {
  std::string program;  // the checker that judges its mutants
  std::string output;   // as the block names it
  std::string content;
};

bool is_task_checker(const std::string& program) { return program == "program.txt" || program == "program.asm"; }

// An output is a right answer by its name: the setter's word, not what a
// checker happens to give it.
bool is_named_right(const std::string& path) { return path.compare(path.find_last_of('/') + 1, 5, "right") == 0; }

// The right outputs that scorer checks of the task's checker name, each once;
// blocks of other programs (drafts) show what those do, and are no word on
// what is right.
std::vector<RightOutput> right_outputs(const TaskFile& file, const std::string& checker) {
  std::vector<RightOutput> found;
  std::set<std::string> seen;
  for (const Block& block : file.blocks)
    if (block.words.size() >= 4 && block.words[0] == "scorer" && is_task_checker(block.words[1]) &&
        is_named_right(block.words[2]) && seen.insert(block.words[2]).second)
      found.push_back({checker.empty() ? block.words[1] : checker, block.words[2], {}});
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

std::string in_folder(const std::string& folder, const std::string& path) {
  return path[0] == '/' ? path : folder + "/" + path;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A checker program of the folder as a referee: the machine text itself, or
// what an assembly source assembles to.
// `tag` names the machine text assembled in `scratch`.
bool program_referee(const std::string& folder, const std::string& program, const PrivateDirectory& scratch,
                     const std::string& tag, Referee& referee, std::string& error) {
  referee.name = program;
  referee.program = in_folder(folder, program);
  if (!exists(referee.program)) return error = program + " does not exist", false;
  // TODO(stale checker): where X.asm beside X.txt does not assemble to X.txt,
  // say so here with the check-mode's function, once it is on main.
  if (program.size() < 4 || program.compare(program.size() - 4, 4, ".asm") != 0) return true;
  std::string source;
  if (!load_file(referee.program, source)) return error = "cannot read " + program, false;
  const AssemblyResult result = assemble(program, source, false);
  referee.program = scratch.file(tag + ".txt");
  if (!result.ok || !save_file(referee.program, result.machine_text)) return error = program + " does not assemble", false;
  return true;
}

// The reference: a second checker program, or COMPARATOR:ANSWER.
bool reference_referee(const std::string& folder, const SearchSettings& settings, const PrivateDirectory& scratch,
                       Referee& referee, std::string& error) {
  if (!settings.reference.empty()) return program_referee(folder, settings.reference, scratch, "reference", referee, error);
  const std::size_t colon = settings.reference_rule.find(':');
  const std::string answer = settings.reference_rule.substr(colon + 1);
  referee.name = settings.reference_rule;
  if (!comparator_rule(settings.reference_rule.substr(0, colon), referee.rule))
    return error = "no comparator is called " + settings.reference_rule.substr(0, colon), false;
  referee.answer = in_folder(folder, answer);
  if (!exists(referee.answer)) return error = answer + " does not exist", false;
  return true;
}

// The task's right outputs, their contents read.
bool load_right_outputs(const std::string& folder, const std::string& checker, std::vector<RightOutput>& rights,
                        std::string& error) {
  std::string text;
  if (!load_file(folder + "/" + kTaskFile, text)) return error = "cannot read " + std::string(kTaskFile), false;
  const TaskFile file = parse_task_file(text);
  if (!file.error.empty()) return error = file.error, false;
  rights = right_outputs(file, checker);
  if (rights.empty())
    return error = "no scorer check of program.txt or program.asm in expected.txt names an output whose name "
                   "begins with \"right\"",
           false;
  for (RightOutput& right : rights)
    if (!load_file(in_folder(folder, right.output), right.content))
      return error = exists(in_folder(folder, right.output)) ? "cannot read " + right.output
                                                             : right.output + " does not exist",
             false;
  return true;
}

// What the reference says of the checker's judgement.
enum class Sorted { agreed, hole, too_strict };

Sorted sorted_by_reference(const Judged& checker, const Judged& reference) {
  const bool checker_full = checker.judgement == Judgement::full_marks;
  const bool reference_full = reference.judgement == Judgement::full_marks;
  if (checker_full == reference_full) return Sorted::agreed;
  return checker_full ? Sorted::hole : Sorted::too_strict;
}

class TaskSearch {
 public:
  TaskSearch(const TaskFolder& folder, const SearchSettings& settings, std::ostream& out)
      : folder_(folder), settings_(settings), out_(out), scratch_("taskcheck") {}

  int run() {
    if (!prepare()) return kCannotSearch;
    for (const RightOutput& right : rights_)
      if (!search(right)) return kCannotSearch;
    out_ << survivors_ << " survivors, " << new_survivors_ << " not accepted in " << kSurvivorsFile << '\n';
    if (faults_ != 0) out_ << faults_ << " checker faults\n";
    if (has_reference()) report_reference();
    if (!to_accept_.empty() && !accept_new()) return kCannotSearch;
    return new_survivors_ == 0 && faults_ == 0 ? 0 : 1;
  }

 private:
  int cannot(const std::string& why) {
    out_ << "search " << folder_.name << ": " << why << '\n';
    return kCannotSearch;
  }

  bool has_reference() const { return !settings_.reference.empty() || !settings_.reference_rule.empty(); }

  bool prepare() {
    std::string error;
    if (scratch_.path().empty()) return cannot("cannot make a scratch folder: " + scratch_.failure()), false;
    if (!load_right_outputs(folder_.path, settings_.checker, rights_, error)) return cannot(error), false;
    // Every right output has one checker: the task's, or the one --checker names.
    if (!program_referee(folder_.path, rights_[0].program, scratch_, "checker", checker_, error)) return cannot(error), false;
    if (has_reference() && !reference_referee(folder_.path, settings_, scratch_, reference_, error))
      return cannot(error), false;
    accepted_ = accepted_hashes(folder_.path);
    for (const std::string& name : output_files(folder_.path)) {
      std::string content;
      if (load_file(folder_.path + "/" + name, content)) output_named_[mutant_hash(content)] = name;
    }
    // The judges must agree with the task before their word on a mutant counts;
    // and a mutant that is a right output is no news.
    for (const RightOutput& right : rights_) {
      if (!gives_full_marks(checker_, right) || (has_reference() && !gives_full_marks(reference_, right))) return false;
      seen_.insert(mutant_hash(right.content));
    }
    return true;
  }

  bool gives_full_marks(const Referee& referee, const RightOutput& right) {
    std::vector<Judged> judged;
    std::string error;
    if (!judge_in_workers(referee, {&right.content}, 1, scratch_, judged, error)) return cannot(error), false;
    if (judged[0].judgement == Judgement::full_marks) return true;
    return cannot(referee.name + ", judged in this process, does not give " + right.output + " full marks"), false;
  }

  bool search(const RightOutput& right) {
    std::vector<Mutant> batch;
    std::vector<std::uint64_t> hashes;
    std::size_t bytes = 0, judged = 0;
    bool going = true;
    each_mutant(right.content, settings_.seed, settings_.count, seen_, [&](const Mutant& m, std::uint64_t hash) {
      batch.push_back(m);
      hashes.push_back(hash);
      bytes += m.bytes.size();
      if (batch.size() < settings_.batch && bytes < kBatchBytes) return true;
      going = judge_batch(right, batch, hashes);
      judged += batch.size();
      batch.clear();
      hashes.clear();
      bytes = 0;
      return going;
    });
    if (going && !batch.empty()) going = judge_batch(right, batch, hashes);
    if (!going) return false;
    judged += batch.size();
    out_ << "search " << folder_.name << ": " << judged << " mutants of " << right.output << " judged by "
         << checker_.name << ", seed " << settings_.seed << '\n';
    return true;
  }

  bool judge_batch(const RightOutput& right, const std::vector<Mutant>& batch, const std::vector<std::uint64_t>& hashes) {
    std::vector<const std::string*> outputs;
    for (const Mutant& m : batch) outputs.push_back(&m.bytes);
    std::vector<Judged> by_checker, by_reference;
    std::string error;
    if (!judge_in_workers(checker_, outputs, settings_.jobs, scratch_, by_checker, error) ||
        (has_reference() && !judge_in_workers(reference_, outputs, settings_.jobs, scratch_, by_reference, error)))
      return cannot(error), false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      report(right, batch[i], hashes[i], by_checker[i]);
      if (has_reference()) sort_by_reference(right, batch[i], hashes[i], sorted_by_reference(by_checker[i], by_reference[i]));
    }
    return true;
  }

  // The survivors.txt form of a mutant: its hash, its output, what changed.
  static std::string named(const RightOutput& right, const Mutant& m, std::uint64_t hash) {
    return hash_text(hash) + " " + right.output + " " + one_line_diff(right.content, m.bytes);
  }

  void report(const RightOutput& right, const Mutant& m, std::uint64_t hash, const Judged& judged) {
    if (judged.judgement == Judgement::fault) {
      out_ << "fault " << named(right, m, hash) << "  (" << m.made() << "): " << judged.message << '\n';
      ++faults_;
      return;
    }
    if (judged.judgement != Judgement::full_marks) return;
    const std::string line = named(right, m, hash);
    const bool accepted = accepted_.count(hash_text(hash)) != 0;
    out_ << (accepted ? "accepted " : "survivor ") << line << "  (" << m.made() << ")";
    const auto same = output_named_.find(hash);
    if (same != output_named_.end()) out_ << " equals " << same->second;
    out_ << '\n';
    ++survivors_;
    if (accepted) return;
    ++new_survivors_;
    if (settings_.accept && kind_accepted(m.kind->name)) to_accept_.push_back(line);
  }

  void sort_by_reference(const RightOutput& right, const Mutant& m, std::uint64_t hash, Sorted sorted) {
    if (sorted == Sorted::agreed) {
      ++agreed_;
      return;
    }
    std::vector<std::string>& shown = sorted == Sorted::hole ? holes_ : too_strict_;
    std::size_t& count = sorted == Sorted::hole ? hole_count_ : too_strict_count_;
    if (++count <= kFirstFew) shown.push_back(named(right, m, hash) + "  (" + m.made() + ")");
  }

  void report_reference() {
    out_ << "reference " << reference_.name << ": " << hole_count_ << " holes, " << too_strict_count_
         << " too strict, " << agreed_ << " need no judgement\n";
    for (const std::string& line : holes_) out_ << "hole " << line << '\n';
    for (const std::string& line : too_strict_) out_ << "too strict " << line << '\n';
  }

  bool kind_accepted(const std::string& kind) const {
    if (settings_.accept_kinds.empty()) return true;
    for (const std::string& k : settings_.accept_kinds)
      if (k == kind) return true;
    return false;
  }

  // Adds the new survivors of the kinds asked for; the others stay new.
  bool accept_new() {
    std::string text;
    load_file(folder_.path + "/" + kSurvivorsFile, text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& line : to_accept_) text += line + "\n";
    if (!save_file(folder_.path + "/" + kSurvivorsFile, text)) return cannot("cannot write survivors.txt"), false;
    out_ << "added " << to_accept_.size() << " to " << folder_.name << "/" << kSurvivorsFile << '\n';
    new_survivors_ -= to_accept_.size();
    return true;
  }

  const TaskFolder& folder_;
  const SearchSettings& settings_;
  std::ostream& out_;
  PrivateDirectory scratch_;
  std::vector<RightOutput> rights_;
  Referee checker_, reference_;
  std::set<std::string> accepted_;
  std::map<std::uint64_t, std::string> output_named_;  // the folder's outputs by their contents' hashes
  DistinctHashes seen_;                                 // every mutant judged, and the right outputs
  std::vector<std::string> to_accept_;  // the new survivors --accept adds, as survivors.txt keeps them
  std::size_t survivors_ = 0, new_survivors_ = 0, faults_ = 0;
  std::size_t hole_count_ = 0, too_strict_count_ = 0, agreed_ = 0;
  std::vector<std::string> holes_, too_strict_;  // the first few of each
};

}  // namespace

int search_tasks(const std::string& path, const SearchSettings& settings, std::ostream& out) {
  const std::vector<TaskFolder> folders = task_folders(path);
  if (folders.empty()) {
    out << "search " << path << ": no expected.txt there or in a folder under it\n";
    return kCannotSearch;
  }
  int status = 0;
  for (const TaskFolder& folder : folders) status = std::max(status, TaskSearch(folder, settings, out).run());
  return status;
}

int show_mutant(const std::string& path, const std::string& hash, const SearchSettings& settings, std::ostream& out,
                std::ostream& err) {
  for (const TaskFolder& folder : task_folders(path)) {
    std::vector<RightOutput> rights;
    std::string error;
    if (!load_right_outputs(folder.path, settings.checker, rights, error)) continue;
    DistinctHashes seen;
    for (const RightOutput& right : rights) seen.insert(mutant_hash(right.content));
    bool found = false;
    for (std::size_t r = 0; r < rights.size() && !found; ++r)
      each_mutant(rights[r].content, settings.seed, settings.count, seen, [&](const Mutant& m, std::uint64_t h) {
        found = hash_text(h) == hash;
        if (found) out << m.bytes;
        return !found;
      });
    if (found) return out.flush() ? 0 : kCannotSearch;
  }
  err << "taskcheck: no mutant of " << path << " under seed " << settings.seed << " and count " << settings.count
      << " has the hash " << hash << '\n';
  return kCannotSearch;
}
