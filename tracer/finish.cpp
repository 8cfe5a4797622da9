#include "finish.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "memory.h"
#include "scorer_io.h"
#include "summary.h"
#include "testlib.h"

namespace {

// The checking library calls its verdict handler with the verdict alone: the
// run it ends is the one state the tracer keeps outside a TraceRun.
TraceRun* ending_run = nullptr;

void write_summary(TraceRun& run, const Verdict* verdict) {
  if (run.complete_cut_record) run.complete_cut_record();
  if (run.judged_as == RunAs::scorer) run.record.ok_lines = pout.ok_lines();
  std::fflush(stdout);
  const std::string summary = summary_text(run.record, run.view, verdict, data);
  std::fwrite(summary.data(), 1, summary.size(), stderr);
}

[[noreturn]] void end_process(TraceRun& run, int status) {
  run.assembled.remove();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

[[noreturn]] void finish_with_verdict(const Verdict& verdict) {
  TraceRun& run = *ending_run;
  write_summary(run, &verdict);
  // The message is written whole: a token in it may hold any byte, NUL included.
  const std::string line = std::string("message: ") + verdict_prefix(verdict.result) + verdict.message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (run.judged_as == RunAs::scorer && run.score_line_due) std::fprintf(stderr, "score: %d\n", score);
  end_process(run, verdict_exit_code(verdict.result));
}

}  // namespace

VerdictsEnd::VerdictsEnd(TraceRun& run) {
  ending_run = &run;
  set_verdict_handler(finish_with_verdict);
}

VerdictsEnd::~VerdictsEnd() { ending_run = nullptr; }

void finish_without_verdict(TraceRun& run) {
  write_summary(run, nullptr);
  end_process(run, 0);
}
