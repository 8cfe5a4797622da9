// Runs the program on the reference loop and records the run; with --trace,
// a line per step on standard error.
#pragma once

#include <cstdint>
#include <optional>

#include "machine_io.h"
#include "stop.h"
#include "trace_run.h"

struct TraceSettings {
  bool trace = false;
  std::uint64_t limit = UINT64_MAX;  // steps traced at most
  std::int32_t first = 1;            // instructions traced: first to last
  std::int32_t last = 0;
  std::optional<Stop> stop;  // none: run to the end
  // The byte that the next getc reads, as the input holds it (0 to 255), or
  // -1 at its end, where the binding can tell: the trace then shows the end
  // and a byte 255, which read as the numbers of other bytes, for what they are.
  int (*next_input_byte)() = nullptr;
};

// Returns when the loop has ended or the run reached settings.stop, with
// run.record filled; it raises no verdict of its own. A verdict of the
// binding inside a step (rejected input) leaves run.complete_cut_record to
// end the step's trace line or, for an untraced run, to run the program
// again on the same input to learn how far it came.
//
// Untraced, the reference loop runs without an observer; only the counts of
// an exhausted budget need a second, observed run.
void traced_run(TraceRun& run, MachineIo& io, const TraceSettings& settings);
