// The state of one run of the tracer, from the command line to the exit: how
// it is judged, how to name the program's parts, and what the run did.
#pragma once

#include <functional>

#include "describe.h"
#include "options.h"
#include "run_record.h"
#include "temporary_file.h"

struct TraceRun {
  RunAs judged_as = RunAs::run;
  bool score_line_due = false;  // a scorer would write a score line at its end
  SourceView view;
  TemporaryFile assembled;  // an assembly's machine text, until the parser has it open
  RunRecord record;
  // While the program runs: brings the record up to the moment a verdict
  // cuts the run short, inside a step.
  std::function<void()> complete_cut_record;
};
