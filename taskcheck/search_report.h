// What the search says, a line each, as text for the setter or, with --json,
// as one JSON object a line for scripts (json_lines.h). Every line is
// written as it comes: nothing of a mutant is kept once it is reported.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "mutants.h"

namespace taskcheck {

// A mutant as the report names it.
struct Found {
  const std::string& folder;  // the task folder, as shown
  const std::string& output;  // the right output it was made from
  const Mutant& mutant;
  std::uint64_t hash;
  std::string diff;  // one_line_diff from the output
};

// How the reference sorts the mutants.
struct ReferenceTally {
  std::string name;
  std::size_t holes = 0, too_strict = 0, agreed = 0;
};

struct TaskTally {
  std::size_t survivors = 0, not_accepted = 0, faults = 0;
};

class SearchReport {
 public:
  SearchReport(std::ostream& out, bool json) : out_(out), json_(json) {}

  // A survivor: `accepted` by survivors.txt; `equals` names the folder's
  // output of the same content, or is empty.
  void survivor(const Found& found, bool accepted, const std::string& equals);
  // A mutant on which the checker itself fails, with the verdict's message.
  void checker_fault(const Found& found, const std::string& message);
  // The line of one of the first few holes ("hole") or too strict ones
  // ("too strict"), kept to be written after the reference's tally.
  std::string sorted_line(const Found& found, const char* sort) const;
  void line(const std::string& text) { out_ << text << '\n'; }
  void searched(const std::string& folder, const std::string& output, std::size_t mutants, const std::string& checker,
                std::uint64_t seed);
  void task(const std::string& folder, const TaskTally& tally);
  void reference(const std::string& folder, const ReferenceTally& tally);
  // A fault of the folder: what keeps it from being searched, a stale machine text.
  void fault(const std::string& folder, const std::string& message, bool as_fail);
  void note(const std::string& folder, const std::string& message);
  // A folder with nothing to search, passed over.
  void skipped(const std::string& folder, const std::string& why);
  void added(const std::string& folder, std::size_t lines, const std::string& path);
  void summary(const TaskTally& total, int status);

 private:
  std::ostream& out_;
  bool json_;
};

// The survivors.txt form of a mutant: its hash, its output, what changed.
std::string survivors_line(const Found& found);

}  // namespace taskcheck
