// The end of every run: the summary on standard error, then the lines that
// run or scorer would have written, then the exit status they would have given.
#pragma once

#include "trace_run.h"

// From here until the object goes, every verdict of the checking library ends
// `run` with its summary.
class VerdictsEnd {
 public:
  explicit VerdictsEnd(TraceRun& run);
  VerdictsEnd(const VerdictsEnd&) = delete;
  VerdictsEnd& operator=(const VerdictsEnd&) = delete;
  ~VerdictsEnd();
};

// A halt as run, or a run stopped at a chosen instruction: nothing more is
// judged, and the status is 0.
[[noreturn]] void finish_without_verdict(TraceRun& run);
