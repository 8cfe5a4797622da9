#include "session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check.h"
#include "console_io.h"
#include "finish.h"
#include "parser.h"
#include "program.h"
#include "program_source.h"
#include "shown_scorer_io.h"
#include "step_trace.h"
#include "testlib.h"
#include "tracer_error.h"

namespace {

// As run, with files in place of the console where they are given.
void redirect_console(const Options& options) {
  if (!options.input_file.empty()) {
    const int fd = ::open(options.input_file.c_str(), O_RDONLY);
    if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) throw TracerError("cannot read the input " + options.input_file);
    ::close(fd);
  }
  if (!options.output_file.empty() && std::freopen(options.output_file.c_str(), "w", stdout) == nullptr)
    throw TracerError("cannot write the output " + options.output_file);
}

std::int32_t instruction_option(const SourceView& view, const std::string& reference, const char* option) {
  if (reference.empty()) return 0;
  const std::int32_t number = instruction_by_reference(view, reference);
  if (number == 0) throw TracerError(std::string(option) + ": no instruction " + reference + " in the program");
  return number;
}

TraceSettings trace_settings(const Options& options, const SourceView& view) {
  TraceSettings s;
  s.trace = options.trace;
  s.limit = options.trace_limit;
  s.first = options.trace_first.empty() ? 1 : instruction_option(view, options.trace_first, "--only");
  s.last = options.trace_last.empty() ? code_l : instruction_option(view, options.trace_last, "--only");
  s.stop_at = instruction_option(view, options.stop_at, "--stop-at");
  if (!options.trace_first.empty() && s.first > s.last)
    throw TracerError("--only: " + options.trace_first + " comes after " + options.trace_last);
  return s;
}

// The library takes the command line of the program the tracer stands in for.
void register_as_judged(TraceRun& run, const Options& options, char* program_name, std::string& program_file) {
  if (options.mode == RunAs::scorer) {
    std::string output = options.contestant_output, answer = options.answer;
    char* library_args[] = {program_name, program_file.data(), output.data(), answer.data(), nullptr};
    registerTestlibCmd(4, library_args);
    run.score_line_due = true;
  } else {
    redirect_console(options);
    char stdout_name[] = "stdout";
    char* library_args[] = {program_name, program_file.data(), stdout_name, nullptr};
    registerInteraction(3, library_args);
  }
}

// The run itself; a fault or an exhausted budget ends in its verdict, a halt
// as scorer in the verdict of its "ok" lines.
template <typename Io>
[[noreturn]] void judged_run(TraceRun& run, const TraceSettings& settings) {
  Io io;
  traced_run(run, io, settings);
  if (run.record.stopped) finish_without_verdict(run);
  end_with_verdict(run.record.outcome);
  if (run.judged_as == RunAs::scorer) score_ok_lines();
  finish_without_verdict(run);
}

}  // namespace

void trace_session(const Options& options, char* program_name) {
  TraceRun run;
  run.judged_as = options.mode;
  ProgramSource program = prepare_program(options);
  run.view = std::move(program.view);
  run.assembled = std::move(program.assembled);
  const VerdictsEnd verdicts(run);
  register_as_judged(run, options, program_name, program.machine_text_file);
  run.assembled.remove();
  read_program();
  check_map_fits(options, run.view);
  const TraceSettings settings = trace_settings(options, run.view);
  if (options.mode == RunAs::scorer)
    judged_run<ShownScorerIo>(run, settings);
  else
    judged_run<ConsoleIo>(run, settings);
}
