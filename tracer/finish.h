// The end of every run: the summary on standard error, then the lines that
// run or scorer would have written, then the exit status they would have given.
#pragma once

#include <string>

#include "trace_run.h"

// What a traced run writes last on standard error (the summary, then the
// lines run or scorer would have written) and the status it ends with.
struct TraceEnd {
  std::string text;
  int status;
};

// Ends the process by default: writes the text, then exits with the status,
// or with the tracer's error status when standard error could not take all
// of the tracer's text, trace lines included. A test or fuzz target takes the
// end in the process instead; a handler must not return.
using TraceEndHandler = void (*)(const TraceEnd& end);
void set_trace_end_handler(TraceEndHandler handler);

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
// judged, and the status is 0; as run, output that could not all be written
// ends it with run's verdict for that instead.
[[noreturn]] void finish_without_verdict(TraceRun& run);
