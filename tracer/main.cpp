// trace: runs a machine program as run or as scorer would, on the plain
// reference loop, and explains the run: a line per step on request, and a
// summary at the end in the setter's terms.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check.h"
#include "console_io.h"
#include "describe.h"
#include "options.h"
#include "parser.h"
#include "program.h"
#include "program_source.h"
#include "scorer_io.h"
#include "step_trace.h"
#include "summary.h"
#include "testlib.h"

namespace {

// The binding of scorer, with the machine's output also on standard output,
// where the setter sees what the program printed.
class ShownScorerIo final : public MachineIo {
 public:
  char read_char() override { return io_.read_char(); }
  std::int32_t read_int() override { return io_.read_int(); }
  void write_char(char c) override {
    io_.write_char(c);
    putc_unlocked(c, stdout);
  }
  void write_int(std::int32_t n) override {
    io_.write_int(n);
    std::printf("%d", n);
  }

 private:
  ScorerIo io_;
};

// As run, with files in place of the console where they are given.
void redirect_console(const Options& options) {
  if (!options.input_file.empty()) {
    const int fd = ::open(options.input_file.c_str(), O_RDONLY);
    if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) tracer_error("cannot read the input " + options.input_file);
    ::close(fd);
  }
  if (!options.output_file.empty() && std::freopen(options.output_file.c_str(), "w", stdout) == nullptr)
    tracer_error("cannot write the output " + options.output_file);
}

std::int32_t instruction_option(const std::string& reference, const char* option) {
  if (reference.empty()) return 0;
  const std::int32_t number = instruction_by_reference(reference);
  if (number == 0) tracer_error(std::string(option) + ": no instruction " + reference + " in the program");
  return number;
}

TraceSettings trace_settings(const Options& options) {
  TraceSettings s;
  s.trace = options.trace;
  s.limit = options.trace_limit;
  s.first = options.trace_first.empty() ? 1 : instruction_option(options.trace_first, "--only");
  s.last = options.trace_last.empty() ? code_l : instruction_option(options.trace_last, "--only");
  s.stop_at = instruction_option(options.stop_at, "--stop-at");
  if (!options.trace_first.empty() && s.first > s.last)
    tracer_error("--only: " + options.trace_first + " comes after " + options.trace_last);
  return s;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A trace writes a line per step: stderr gets a buffer like any file.
  static char trace_buffer[1 << 16];
  std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  const Options options = parse_options(argc, argv);
  std::string program_file = prepare_program(options);
  set_judged_as(options.mode);
  set_verdict_handler(finish_with_verdict);

  if (options.mode == RunAs::scorer) {
    std::string output = options.contestant_output, answer = options.answer;
    char* library_args[] = {argv[0], program_file.data(), output.data(), answer.data(), nullptr};
    registerTestlibCmd(4, library_args);
    expect_score_line();
  } else {
    redirect_console(options);
    char stdout_name[] = "stdout";
    char* library_args[] = {argv[0], program_file.data(), stdout_name, nullptr};
    registerInteraction(3, library_args);
  }
  remove_temporary_program();
  read_program();
  check_map_fits(options);
  const TraceSettings settings = trace_settings(options);

  if (options.mode == RunAs::scorer) {
    ShownScorerIo io;
    traced_run(io, settings);
    score_ok_lines();
  }
  ConsoleIo io;
  traced_run(io, settings);
  finish_with_halt();
}
