#include "in_process_check.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "check.h"
#include "fast_loop.h"
#include "parser.h"
#include "running_machine.h"
#include "scorer_io.h"

namespace {

// A check of one output touches a few cells: on small pages, a reset and the
// next check's first touch cost a page each, where a huge page would cost
// 2 MiB of zeros each time.
void use_small_pages() {
#ifdef __linux__
  ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
}

// scorer's standard error is its record: the library's verdict line, then,
// from the at-exit routine that scorer registers once the library has taken
// its command line, the score line. An output read from memory cannot fail
// to be read, so the one later verdict that scorer ends without its score
// line (a read error found while looking for extra output) cannot occur here.
CheckResult scorer_end(const Verdict& verdict, bool score_line_due) {
  CheckResult result;
  result.exit_status = verdict_exit_code(verdict.result);
  result.score = score;
  result.record = verdict_prefix(verdict.result) + verdict.message + "\n";
  if (score_line_due) result.record += std::to_string(score) + "\n";
  return result;
}

}  // namespace

void reset_judging_state() {
  pout = OkLineCounter{};
  score = 0;
  clear_memory();
}

bool InProcessCheck::load(const std::string& program_file) {
  use_small_pages();
  reset_judging_state();
  // The output file that the library opens here is replaced by each
  // check's output; one that exists keeps the library from refusing it.
  std::string name = "scorer", program = program_file, no_output = "/dev/null";
  char* argv[] = {name.data(), program.data(), no_output.data(), program.data(), nullptr};
  bool command_line_taken = false;
  const std::optional<Verdict> verdict = verdict_raised_by([&] {
    registerTestlibCmd(4, argv);
    command_line_taken = true;
    read_program();
  });
  loaded_ = !verdict;
  if (verdict) load_failure_ = scorer_end(*verdict, command_line_taken);
  return loaded_;
}

CheckResult InProcessCheck::check(std::string_view output) {
  if (!loaded_) return load_failure_;
  reset_judging_state();
  const std::optional<Verdict> verdict = verdict_raised_by([&] {
    ouf.open_text(output, "output", _output);
    ScorerIo io;
    run(io);
    score_ok_lines();
  });
  // score_ok_lines() always raises a verdict.
  return scorer_end(*verdict, true);
}
