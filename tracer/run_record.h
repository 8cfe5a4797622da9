// What the tracer learns of a run as it goes, for the summary at its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reference_loop.h"

struct RunRecord {
  bool ended = false;    // the loop returned `outcome`
  bool stopped = false;  // the run was ended at a chosen instruction
  RunOutcome outcome{};
  // As the run goes: a verdict raised inside a step (a rejected integer)
  // comes before the loop can return.
  std::int32_t steps = 0;
  std::int32_t instruction = 0;
  std::vector<std::uint64_t> executed;  // executed[n]: steps that ran instruction n
  std::optional<int> ok_lines;          // as scorer: the "ok" lines the machine printed
  std::string stop_not_reached;         // a stop the run ended without: how near it came
};
