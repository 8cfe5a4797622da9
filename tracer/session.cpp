#include "session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "check.h"
#include "console_io.h"
#include "file_reading.h"
#include "finish.h"
#include "parser.h"
#include "program.h"
#include "program_source.h"
#include "shown_scorer_io.h"
#include "step_trace.h"
#include "testlib.h"
#include "tracer_error.h"

namespace {

// As run, with files in place of the console where they are given: the
// output at once, the input opened and returned, to be put in place of
// standard input once the program (which may be standard input) is read.
int open_console_files(const Options& options) {
  for (const auto& [what, file] : {std::pair{"input", &options.input_file}, std::pair{"output", &options.output_file}})
    if (!file->empty() && is_directory(*file))
      throw TracerError(std::string("the ") + what + " " + *file + " is a directory");
  const int input = options.input_file.empty() ? -1 : ::open(options.input_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (!options.input_file.empty() && input < 0) throw TracerError("cannot read the input " + options.input_file);
  if (!options.output_file.empty() && std::freopen(options.output_file.c_str(), "w", stdout) == nullptr)
    throw TracerError("cannot write the output " + options.output_file);
  return input;
}

void use_as_standard_input(int input, const Options& options) {
  if (input < 0) return;
  if (::dup2(input, STDIN_FILENO) < 0) throw TracerError("cannot read the input " + options.input_file);
  ::close(input);
}

// The first and the last instruction a place names, or a TracerError.
void resolve(const PlaceRef& place, const SourceView& view, const char* option, std::int32_t& first,
             std::int32_t& last) {
  const std::string error = resolve_place(place, view.map, code_l, first, last);
  if (!error.empty()) throw TracerError(std::string(option) + ": " + error);
}

Stop resolved_stop(const StopRef& ref, const SourceView& view) {
  Stop stop;
  stop.written = ref.written;
  stop.count = ref.count;
  std::int32_t last = 0;
  if (ref.place) resolve(*ref.place, view, "--stop-at", stop.instruction, last);
  if (ref.condition) {
    const std::string error = resolve_cell(*ref.condition, view.map, stop.cell);
    if (!error.empty()) throw TracerError("--stop-at: " + error);
    stop.conditional = true;
    stop.value = ref.condition->value;
    stop.condition = ref.condition->text;
  }
  return stop;
}

TraceSettings trace_settings(const Options& options, const SourceView& view) {
  TraceSettings s;
  s.trace = options.trace;
  s.limit = options.trace_limit;
  s.last = code_l;
  if (options.only) {
    std::int32_t unused = 0;
    if (options.only->first) resolve(*options.only->first, view, "--only", s.first, unused);
    if (options.only->last) resolve(*options.only->last, view, "--only", unused, s.last);
    if (options.only->first && options.only->last && s.first > s.last)
      throw TracerError("--only: " + options.only->first->text + " comes after " + options.only->last->text);
  }
  if (options.stop) s.stop = resolved_stop(*options.stop, view);
  // Both bindings read the machine's input through the library's stream.
  s.next_input_byte = [] { return ouf.peek_byte(); };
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
    const int input = open_console_files(options);
    char stdout_name[] = "stdout";
    char* library_args[] = {program_name, program_file.data(), stdout_name, nullptr};
    registerInteraction(3, library_args);
    use_as_standard_input(input, options);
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
  const VerdictsEnd verdicts(run);
  // An assembly's machine text is read from memory: the library is set up on
  // an empty file, then given the text under the source's name.
  std::string program_file = program.assembled ? "/dev/null" : program.machine_text_file;
  register_as_judged(run, options, program_name, program_file);
  if (program.assembled) inf.open_text(program.machine_text, options.program, _input);
  run.record.reading_program = true;
  read_program();
  run.record.reading_program = false;
  check_map_fits(options, run.view);
  const TraceSettings settings = trace_settings(options, run.view);
  if (options.mode == RunAs::scorer)
    judged_run<ShownScorerIo>(run, settings);
  else
    judged_run<ConsoleIo>(run, settings);
}
