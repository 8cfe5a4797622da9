// Runs the program on the reference loop with the tracer watching every step.
#pragma once

#include <cstdint>

#include "machine_io.h"

struct TraceSettings {
  bool trace = false;
  std::uint64_t limit = UINT64_MAX;  // steps traced at most
  std::int32_t first = 1;            // instructions traced: first to last
  std::int32_t last = 0;
  std::int32_t stop_at = 0;  // 0: run to the end
};

// Untraced, the fast loop of scorer and run does the run; traced, the
// reference loop. Returns when the program halts. Every other end raises its verdict (and
// so reaches finish_with_verdict) or stops the run at settings.stop_at.
void traced_run(MachineIo& io, const TraceSettings& settings);

// When a verdict cuts the run short, before the summary: ends the line of the
// step that was running, or, for an untraced run, runs the program again on
// the reference loop with the same input to learn how it ended.
void explain_cut_run();
