// scorer's check run in this process, any number of times: the test's program
// is parsed once, then each output is judged by the same library calls, the
// same fast loop and the same count of "ok" lines as a scorer process would
// make, and gives what that process would have left behind: its exit status,
// its score and the eval record's exact bytes.
//
// The check owns the judging state it runs on: the "ok" line count, the
// score and the machine's memory are set back before every output, so no
// caller resets them. That state, like the library's streams and its
// verdict handler, is process-wide: one InProcessCheck per process, used
// from one thread.
//
// A check ends as a scorer's does, through the library's verdict handler,
// but never exits the process: the handler carries the verdict back to
// verdict_raised_by(), defined in a file of its own (in_process_verdict.cpp).
// That definition throws; a build whose handler must unwind another way (a
// longjmp, say) links its own definition of that one function instead.
//
//   InProcessCheck check;
//   if (!check.load("program.txt")) report(check.load_failure().record);
//   const CheckResult result = check.check(output_bytes);
//   if (result.full_marks()) ...
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "testlib.h"

// What a scorer process would have ended with on one output.
struct CheckResult {
  int exit_status = 0;
  int score = 0;       // the number of the score line
  std::string record;  // the eval record: the verdict line, then the score line when scorer writes one
  bool full_marks() const { return exit_status == 0 && score == 10; }
};

// The "ok" line count, the score and the machine's memory as at a process's
// start. check() does this before each output; a caller that runs scorer's
// parts in the process itself (a fuzz target) does it before each run.
void reset_judging_state();

// Runs `body` with the library's verdict handler set to one that ends `body`
// without returning and without exiting; the verdict it raised, or nullopt
// when `body` returned without one. The handler stays set afterwards.
std::optional<Verdict> verdict_raised_by(const std::function<void()>& body);

class InProcessCheck {
 public:
  // Parses the test's program, as scorer reads its first file. False when
  // scorer would end on the program alone, whatever the output: every check
  // then gives that end, load_failure().
  bool load(const std::string& program_file);
  // scorer's end on `output` as the contestant's output file.
  CheckResult check(std::string_view output);
  // What check() gives after a load() that failed.
  const CheckResult& load_failure() const { return load_failure_; }

 private:
  bool loaded_ = false;
  CheckResult load_failure_;
};
