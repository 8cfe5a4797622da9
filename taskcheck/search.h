// The search for wrong outputs that get full marks: from every output that a
// scorer check of the task's checker (program.txt or program.asm) expects to
// get full marks, mutants; each judged by scorer's own check in worker
// processes; the survivors listed, each by its content's hash and a one-line
// diff, as survivors.txt keeps them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

struct SearchSettings {
  std::uint64_t seed = 1;
  std::size_t count = 1000;  // mutants of each right output, at most
  int jobs = 1;
  bool accept = false;  // add every survivor not yet accepted to survivors.txt
  std::string checker;  // judge with this program of the folder in place of the task's own
};

// Exit status: 0 no survivor but those survivors.txt accepts; 1 others
// survive; 2 the task cannot be searched.
int search_task(const std::string& folder, const SearchSettings& settings, std::ostream& out);

constexpr const char* kSurvivorsFile = "survivors.txt";
