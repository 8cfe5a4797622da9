#include "search.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "assembler.h"
#include "file_reading.h"
#include "file_writing.h"
#include "folder_writes.h"
#include "mutants.h"
#include "private_directory.h"
#include "referee.h"
#include "search_report.h"
#include "stale_programs.h"
#include "task_file.h"
#include "task_folders.h"

namespace taskcheck {

namespace {

constexpr int kFoundStatus = 1;
constexpr int kCannotSearch = 2;
constexpr std::size_t kFirstFew = 5;                       // holes and too strict ones shown of each
constexpr std::size_t kBatchBytes = std::size_t{1} << 24;  // a batch's mutants hold this many bytes at most

struct RightOutput {
  std::string program;  // the checker that judges its mutants
  std::string output;   // as the block names it
  std::string content;
};

bool is_task_checker(const std::string& program) { return program == "program.txt" || program == "program.asm"; }

// The right outputs that scorer checks of the task's checker name, each once;
// blocks of other programs (drafts) show what those do, and are no word on
// what is right.
std::vector<RightOutput> right_outputs(const TaskFile& file, const std::string& checker) {
  std::vector<RightOutput> found;
  std::set<std::string> seen;
  for (const Block& block : file.blocks)
    if (block.words.size() >= 4 && block.words[0] == "scorer" && is_task_checker(block.words[1]) &&
        is_right_answer(block.words[2]) && seen.insert(block.words[2]).second)
      found.push_back({checker.empty() ? block.words[1] : checker, block.words[2], {}});
  return found;
}

// The hashes survivors.txt accepts: the first word of each line that is not
// a comment.
std::set<std::string> accepted_hashes(const std::string& text) {
  std::set<std::string> hashes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string hash;
    if (words >> hash && hash[0] != '#') hashes.insert(hash);
  }
  return hashes;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A file of the folder read whole; a missing one named missing.
bool read_task_file(const std::string& folder, const std::string& name, std::string& text, std::string& error) {
  if (!exists(in_folder(folder, name))) return error = name + " does not exist", false;
  return read_whole_file(in_folder(folder, name), kTaskFileCap, text, error);
}

// A checker program of the folder as a referee: the machine text itself, or
// what an assembly source assembles to. `tag` names the machine text
// assembled in `scratch`.
bool program_referee(const std::string& folder, const std::string& program, const PrivateDirectory& scratch,
                     const std::string& tag, Referee& referee, std::string& error) {
  referee.name = program;
  referee.program = in_folder(folder, program);
  if (!exists(referee.program)) return error = program + " does not exist", false;
  if (!program.ends_with(".asm")) return true;
  AssembledFile assembled;
  if (!assemble_file(referee.program, false, assembled, error)) return false;
  if (!assembled.result.ok) return error = program + " does not assemble", false;
  referee.program = scratch.file(tag + ".txt");
  return write_file_whole(referee.program, assembled.result.machine_text, "taskcheck", error);
}

// The reference: a second checker program, or COMPARATOR:ANSWER.
bool reference_referee(const std::string& folder, const SearchSettings& settings, const PrivateDirectory& scratch,
                       Referee& referee, std::string& error) {
  if (!settings.reference.empty())
    return program_referee(folder, settings.reference, scratch, "reference", referee, error);
  const std::size_t colon = settings.reference_rule.find(':');
  const std::string answer = settings.reference_rule.substr(colon + 1);
  referee.name = settings.reference_rule;
  if (!comparator_rule(settings.reference_rule.substr(0, colon), referee.rule))
    return error = "no comparator is called " + settings.reference_rule.substr(0, colon), false;
  referee.answer = in_folder(folder, answer);
  if (!exists(referee.answer)) return error = answer + " does not exist", false;
  return true;
}

enum class Loaded { rights, none, failed };

// The task's right outputs, their contents read; none when no check names one.
Loaded load_right_outputs(const std::string& folder, const std::string& checker, std::vector<RightOutput>& rights,
                          std::string& error) {
  std::string text;
  if (!read_task_file(folder, kTaskFile, text, error)) return Loaded::failed;
  const TaskFile file = parse_task_file(text);
  if (!file.error.empty()) return error = file.error, Loaded::failed;
  rights = right_outputs(file, checker);
  if (rights.empty()) {
    error =
        "no scorer check of program.txt or program.asm in expected.txt names an output whose name begins with "
        "\"right\"";
    return Loaded::none;
  }
  for (RightOutput& right : rights)
    if (!read_task_file(folder, right.output, right.content, error)) return Loaded::failed;
  return Loaded::rights;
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
  // `under_named`: the folder is one of those under the folder named, where
  // one with nothing to search (a task of comparators, say) is passed over.
  TaskSearch(const TaskFolder& folder, bool under_named, const SearchSettings& settings, SearchReport& report)
      : folder_(folder), under_named_(under_named), settings_(settings), report_(report), scratch_("taskcheck") {}

  int run() {
    int status = 0;
    // A stale machine text is a finding of its own; the search goes on.
    for (const std::string& fault : stale_programs(folder_.path)) {
      report_.fault(folder_.name, fault, true);
      status = kFoundStatus;
    }
    std::string error;
    const Loaded loaded = load_right_outputs(folder_.path, settings_.checker, rights_, error);
    if (loaded == Loaded::none && under_named_) {
      report_.skipped(folder_.name, error);
      return status;
    }
    if (loaded != Loaded::rights) return cannot(error), kCannotSearch;
    if (!prepare()) return kCannotSearch;
    for (const RightOutput& right : rights_)
      if (!search(right)) return kCannotSearch;
    report_.task(folder_.name, tally_);
    if (has_reference()) {
      report_.reference(folder_.name, reference_tally_);
      for (const std::string& line : first_sorted_) report_.line(line);
    }
    if (!to_accept_.empty() && !accept_new()) return kCannotSearch;
    return tally_.not_accepted == 0 && tally_.faults == 0 ? status : kFoundStatus;
  }

  const TaskTally& tally() const { return tally_; }

 private:
  bool cannot(const std::string& why) {
    report_.fault(folder_.name, why, false);
    return false;
  }

  bool has_reference() const { return !settings_.reference.empty() || !settings_.reference_rule.empty(); }

  bool prepare() {
    std::string error, survivors;
    if (scratch_.path().empty()) return cannot("cannot make a scratch folder: " + scratch_.failure());
    // Every right output has one checker: the task's, or the one --checker names.
    if (!program_referee(folder_.path, rights_[0].program, scratch_, "checker", checker_, error)) return cannot(error);
    if (has_reference() && !reference_referee(folder_.path, settings_, scratch_, reference_, error))
      return cannot(error);
    reference_tally_.name = reference_.name;
    if (exists(folder_.path + "/" + kSurvivorsFile) &&
        !read_whole_file(folder_.path + "/" + kSurvivorsFile, kTaskFileCap, survivors, error))
      return cannot(error);
    accepted_ = accepted_hashes(survivors);
    for (const std::string& name : output_files(folder_.path)) {
      std::string content;
      if (read_whole_file(folder_.path + "/" + name, kTaskFileCap, content, error))
        output_named_[content_hash_value(content)] = name;
    }
    // The judges must agree with the task before their word on a mutant
    // counts; and a mutant that is a right output is no news.
    for (const RightOutput& right : rights_) {
      if (!gives_full_marks(checker_, right) || (has_reference() && !gives_full_marks(reference_, right))) return false;
      seen_.insert(content_hash_value(right.content));
    }
    return true;
  }

  bool gives_full_marks(const Referee& referee, const RightOutput& right) {
    std::vector<Judged> judged;
    std::string error;
    if (!judge_in_workers(referee, {&right.content}, 1, judged, error)) return cannot(error);
    if (judged[0].judgement == Judgement::full_marks) return true;
    return cannot(referee.name + ", judged in this process, does not give " + right.output + " full marks");
  }

  // The mutants drawn, judged and reported a batch at a time: the batch and
  // the hashes of those before it are all the memory the search keeps.
  bool search(const RightOutput& right) {
    std::vector<Mutant> batch;
    std::vector<std::uint64_t> hashes;
    std::size_t bytes = 0, judged = 0;
    bool going = true;
    const auto judge_batch = [&] {
      going = judge(right, batch, hashes);
      judged += batch.size();
      batch.clear();
      hashes.clear();
      bytes = 0;
      return going;
    };
    each_mutant(right.content, settings_.seed, settings_.count, seen_, [&](const Mutant& m, std::uint64_t hash) {
      batch.push_back(m);
      hashes.push_back(hash);
      bytes += m.bytes.size();
      return batch.size() < settings_.batch && bytes < kBatchBytes ? true : judge_batch();
    });
    if (going && !batch.empty()) judge_batch();
    if (going) report_.searched(folder_.name, right.output, judged, checker_.name, settings_.seed);
    return going;
  }

  bool judge(const RightOutput& right, const std::vector<Mutant>& batch, const std::vector<std::uint64_t>& hashes) {
    std::vector<const std::string*> outputs;
    for (const Mutant& m : batch) outputs.push_back(&m.bytes);
    std::vector<Judged> by_checker, by_reference;
    std::string error;
    if (!judge_in_workers(checker_, outputs, settings_.jobs, by_checker, error) ||
        (has_reference() && !judge_in_workers(reference_, outputs, settings_.jobs, by_reference, error)))
      return cannot(error);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const Found found{folder_.name, right.output, batch[i], hashes[i], one_line_diff(right.content, batch[i].bytes)};
      report(found, by_checker[i]);
      if (has_reference()) tally_reference(found, sorted_by_reference(by_checker[i], by_reference[i]));
    }
    return true;
  }

  void report(const Found& found, const Judged& judged) {
    if (judged.judgement == Judgement::fault) {
      report_.checker_fault(found, judged.message);
      ++tally_.faults;
      return;
    }
    if (judged.judgement != Judgement::full_marks) return;
    const bool accepted = accepted_.count(content_hash_text(found.hash)) != 0;
    const auto same = output_named_.find(found.hash);
    report_.survivor(found, accepted, same == output_named_.end() ? std::string() : same->second);
    ++tally_.survivors;
    if (accepted) return;
    ++tally_.not_accepted;
    if (settings_.accept && kind_accepted(found.mutant.kind->name)) to_accept_.push_back(survivors_line(found));
  }

  void tally_reference(const Found& found, Sorted sorted) {
    if (sorted == Sorted::agreed) {
      ++reference_tally_.agreed;
      return;
    }
    const bool hole = sorted == Sorted::hole;
    std::size_t& count = hole ? reference_tally_.holes : reference_tally_.too_strict;
    std::size_t& shown = hole ? holes_shown_ : too_strict_shown_;
    ++count;
    if (shown == kFirstFew) return;
    ++shown;
    // The holes first, then the too strict ones, each in the search's order.
    const std::string line = report_.sorted_line(found, hole ? "hole" : "too strict");
    first_sorted_.insert(
        hole ? first_sorted_.begin() + static_cast<std::ptrdiff_t>(holes_shown_ - 1) : first_sorted_.end(), line);
  }

  bool kind_accepted(const std::string& kind) const {
    const std::vector<std::string>& kinds = settings_.accept_kinds;
    return kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  }

  // Adds the new survivors of the kinds asked for; the others stay new.
  bool accept_new() {
    std::string text, error;
    const std::string path = folder_.path + "/" + kSurvivorsFile;
    if (exists(path) && !read_whole_file(path, kTaskFileCap, text, error)) return cannot(error);
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& line : to_accept_) text += line + "\n";
    const FolderWrite written = write_in_folder(folder_.path, kSurvivorsFile, text);
    if (!written.written) return cannot(written.failure);
    if (written.replaced_link) report_.note(folder_.name, replaced_link_note(path));
    report_.added(folder_.name, to_accept_.size(), path);
    tally_.not_accepted -= to_accept_.size();
    return true;
  }

  const TaskFolder& folder_;
  const bool under_named_;
  const SearchSettings& settings_;
  SearchReport& report_;
  PrivateDirectory scratch_;
  std::vector<RightOutput> rights_;
  Referee checker_, reference_;
  std::set<std::string> accepted_;
  std::map<std::uint64_t, std::string> output_named_;  // the folder's outputs by their contents' hashes
  DistinctHashes seen_;                                // every mutant judged, and the right outputs
  std::vector<std::string> to_accept_;                 // the new survivors --accept adds, as survivors.txt keeps them
  TaskTally tally_;
  ReferenceTally reference_tally_;
  std::size_t holes_shown_ = 0, too_strict_shown_ = 0;
  std::vector<std::string> first_sorted_;  // the first few holes, then the first few too strict ones
};

}  // namespace

int search_tasks(const std::string& path, const SearchSettings& settings, bool json, std::ostream& out) {
  SearchReport report(out, json);
  const std::vector<TaskFolder> folders = task_folders(path);
  int status = 0;
  TaskTally total;
  if (folders.empty()) {
    report.fault(path, "no expected.txt there or in a folder under it", false);
    status = kCannotSearch;
  }
  for (const TaskFolder& folder : folders) {
    // A folder under the one named is shown by its own name.
    TaskSearch search(folder, folder.name != folder.path, settings, report);
    status = std::max(status, search.run());
    total.survivors += search.tally().survivors;
    total.not_accepted += search.tally().not_accepted;
    total.faults += search.tally().faults;
  }
  report.summary(total, status);
  return status;
}

int show_mutant(const std::string& path, const std::string& hash, const SearchSettings& settings, std::ostream& out,
                std::ostream& err) {
  for (const TaskFolder& folder : task_folders(path)) {
    std::vector<RightOutput> rights;
    std::string error;
    if (load_right_outputs(folder.path, settings.checker, rights, error) != Loaded::rights) continue;
    // The same sequence as the search's: the right outputs are no mutants.
    DistinctHashes seen;
    for (const RightOutput& right : rights) seen.insert(content_hash_value(right.content));
    bool found = false;
    for (std::size_t r = 0; r < rights.size() && !found; ++r)
      each_mutant(rights[r].content, settings.seed, settings.count, seen, [&](const Mutant& m, std::uint64_t h) {
        found = content_hash_text(h) == hash;
        if (found) out << m.bytes;
        return !found;
      });
    if (found) return out.flush() ? 0 : kCannotSearch;
  }
  err << "taskcheck: no mutant of " << path << " under seed " << settings.seed << " and count " << settings.count
      << " has the hash " << hash << '\n';
  return kCannotSearch;
}

}  // namespace taskcheck
