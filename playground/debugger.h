// The run that the page steps through. Every move runs the program again
// from its start, on the reference loop, to the step asked for: each state
// shown is one a run reached, and a step back is a run of one step fewer.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "source_map.h"

// Where a move stops: before the first step after `after_step` that meets any
// of the conditions; a run that ends first stops at its end.
struct Goal {
  std::int64_t after_step = 0;
  std::int64_t at_step = 0;         // 0: no step count
  std::int32_t at_instruction = 0;  // 0: no instruction
  std::set<int> at_lines;           // source lines with a breakpoint
  bool on_condition = false;        // cell(condition_cell) == condition_value; never outside memory
  std::int32_t condition_cell = 0;
  std::int32_t condition_value = 0;
};

struct CellWrite {
  std::int32_t address;
  std::int32_t value;
};

struct DebugState {
  std::int64_t steps = 0;             // steps done: the budget used
  std::int32_t next_instruction = 0;  // the instruction the next step runs; 0 once the run ended
  bool ended = false;
  std::string output;                   // what the machine printed so far
  std::vector<CellWrite> last_writes;   // the cells the last step wrote
  std::vector<std::uint64_t> executed;  // executed[n]: steps of instruction n
};

class Debugger {
 public:
  // `source` is assembly or machine text (a valid machine text assembles as
  // itself); `input` is standard input, or with `as_scorer` the contestant's
  // output. False with assemble's diagnostics when it does not assemble.
  bool load(const std::string& source, const std::string& input, bool as_scorer, std::string& diagnostics);
  void move(const Goal& goal);

  const DebugState& state() const { return state_; }
  const SourceMap& map() const { return map_; }
  int line_of(std::int32_t instruction) const;
  // Cell values of the memory as the last move left it.
  std::int32_t cell(std::int32_t address) const;

 private:
  std::string machine_text_;
  std::string input_;
  bool as_scorer_ = false;
  SourceMap map_;
  DebugState state_;
};
