#include "finish.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "memory.h"
#include "scorer_io.h"
#include "summary.h"
#include "testlib.h"
#include "tracer_error.h"

namespace {

// The checking library calls its verdict handler with the verdict alone: the
// run it ends is the one state the tracer keeps outside a TraceRun.
TraceRun* ending_run = nullptr;

[[noreturn]] void end_process(const TraceEnd& end) {
  std::fwrite(end.text.data(), 1, end.text.size(), stderr);
  const bool written = std::fflush(stderr) == 0 && !std::ferror(stderr);
  std::_Exit(written ? end.status : kTracerErrorStatus);
}

TraceEndHandler end_handler = end_process;

// Writes out what standard output holds; false when anything sent to it
// has been lost, with run.output_error saying why.
bool output_written(TraceRun& run) {
  errno = 0;
  const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (lost && run.output_error == 0) run.output_error = errno != 0 ? errno : EIO;
  return run.output_error == 0;
}

std::string summary_of(TraceRun& run, const Verdict* verdict) {
  if (run.complete_cut_record) run.complete_cut_record();
  if (run.judged_as == RunAs::scorer) run.record.ok_lines = pout.ok_lines();
  return summary_text(run.record, run.view, verdict, data);
}

[[noreturn]] void end(TraceRun& run, std::string text, int status) {
  // As scorer, what the machine printed is shown by the tracer itself, not
  // judged: its loss is the tracer's own error.
  if (run.judged_as == RunAs::scorer && !output_written(run)) {
    text += std::string("trace: cannot write standard output: ") + std::strerror(run.output_error) + "\n";
    status = kTracerErrorStatus;
  }
  end_handler(TraceEnd{std::move(text), status});
  std::abort();  // a handler that returns has broken its contract
}

[[noreturn]] void finish_with_verdict(const Verdict& verdict) {
  TraceRun& run = *ending_run;
  // What the machine printed goes out before the summary, as the two streams
  // would interleave on a terminal.
  output_written(run);
  // The message is kept whole: a token in it may hold any byte, NUL included.
  std::string text = summary_of(run, &verdict) + "message: " + verdict_prefix(verdict.result) + verdict.message + "\n";
  if (run.judged_as == RunAs::scorer && run.score_line_due) text += "score: " + std::to_string(score) + "\n";
  end(run, std::move(text), verdict_exit_code(verdict.result));
}

}  // namespace

void set_trace_end_handler(TraceEndHandler handler) { end_handler = handler; }

VerdictsEnd::VerdictsEnd(TraceRun& run) {
  ending_run = &run;
  set_verdict_handler(finish_with_verdict);
}

VerdictsEnd::~VerdictsEnd() { ending_run = nullptr; }

void finish_without_verdict(TraceRun& run) {
  // As run: a program whose output is lost has not done its work, whatever
  // its end; run says so, and so does the tracer.
  if (run.judged_as == RunAs::run && !output_written(run)) {
    run.record.output_lost = true;
    quitf(_fail, "Can not write to standard output");
  }
  end(run, summary_of(run, nullptr), 0);
}
