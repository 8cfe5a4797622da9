#include "check.h"

#include "fast_loop.h"
#include "parser.h"
#include "scorer_io.h"
#include "testlib.h"

namespace {

constexpr int kFullMarks = 10;

}  // namespace

int score = 0;

void score_test(MachineIo& io) {
  read_program();
  run(io);
  score_ok_lines();
}

void score_ok_lines() {
  const int count = pout.ok_lines();
  // The score is set before the verdict: it stays whatever the library then
  // makes of the verdict.
  if (count >= kFullMarks) {
    score = kFullMarks;
    quitf(_ok, "there are %d lines \"ok\"", count);
  }
  score = count;
  quitp(count / 10.0, "there are %d lines \"ok\"", count);
}
