// scorer: runs the test's machine program on the contestant's output and
// scores the test by the printed lines that read exactly "ok".
#include <cstdio>
#include <cstdlib>

#include "check.h"
#include "scorer_io.h"
#include "testlib.h"

namespace {

constexpr const char* kEvalRecord = "/tmp/_eval.score";

void print_score() { std::fprintf(stderr, "%d\n", score); }

}  // namespace

int main(int argc, char* argv[]) {
  // Every verdict text goes into the record. If it cannot be opened the check
  // still runs and ends with the same exit code, its texts going nowhere; the
  // diagnostic descriptor stays taken, so no file opened later can become it.
  if (std::freopen(kEvalRecord, "w", stderr) == nullptr) std::freopen("/dev/null", "w", stderr);
  registerTestlibCmd(argc, argv);
  std::atexit(print_score);
  ScorerIo io;
  score_test(io);
}
