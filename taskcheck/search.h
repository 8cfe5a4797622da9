// The search for wrong outputs that get full marks: from every right output
// of a task (an output whose name begins with "right", judged by a scorer
// check of the task's checker, program.txt or program.asm), mutants, drawn,
// judged by scorer's own check in worker processes and reported in batches;
// the survivors listed, each by its content's hash and a one-line diff, as
// survivors.txt keeps them; the mutants on which the checker faults listed
// apart; and, given a reference checker, the survivors it rejects (holes)
// and the mutants it accepts that the checker rejects (too strict).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace taskcheck {

struct SearchSettings {
  std::uint64_t seed = 1;
  std::size_t count = 1000;   // mutants of each right output, at most
  std::size_t batch = 16384;  // mutants drawn and judged at a time; the report does not depend on it
  int jobs = 1;
  bool accept = false;                    // add the survivors not yet accepted to survivors.txt...
  std::vector<std::string> accept_kinds;  // ...those of these kinds only, when any are named
  std::string checker;                    // judge with this program of the folder in place of the task's own
  std::string reference;                  // a second checker program, which sorts the survivors
  std::string reference_rule;             // or COMPARATOR:ANSWER, a comparator against an answer file
};

// Searches each task folder that `path` names (itself, or the folders
// directly under it), its report as text or, with `json`, as JSON lines.
// Exit status: 0 no survivor but those survivors.txt accepts, no checker
// fault and no stale machine text; 1 others survive, the checker faults, or
// a machine text is stale; 2 a task cannot be searched.
int search_tasks(const std::string& path, const SearchSettings& settings, bool json, std::ostream& out);

// Writes the bytes of the mutant whose hash is `hash`, under the seed and
// count of `settings`, to `out`. Exit status 0, or 2 with the reason on `err`
// when no mutant of the folder has that hash.
int show_mutant(const std::string& path, const std::string& hash, const SearchSettings& settings, std::ostream& out,
                std::ostream& err);

constexpr const char* kSurvivorsFile = "survivors.txt";

}  // namespace taskcheck
