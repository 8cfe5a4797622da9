#include "in_process_scorer.h"

#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cstring>

#include "check.h"
#include "interpreter.h"
#include "memory.h"
#include "parser.h"
#include "scorer_io.h"
#include "testlib.h"

namespace {

struct VerdictRaised {
  Verdict verdict;
};

[[noreturn]] void throw_verdict(const Verdict& verdict) { throw VerdictRaised{verdict}; }

// A checker run on one output touches a few cells: on small pages, a reset
// and the next run's first touch cost a page each, where a huge page would
// cost 2 MiB of zeros each time.
void use_small_pages() {
#ifdef __linux__
  ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
}

// Memory back to zero at the cost of what the run touched: the kernel drops
// the pages the run wrote or read, and the next run finds them zero. The
// memory is aligned to 2 MiB, so the whole table is whole pages.
void reset_memory() {
#ifdef __linux__
  if (::madvise(data, sizeof data, MADV_DONTNEED) == 0) return;
#endif
  std::memset(data, 0, sizeof data);
}

}  // namespace

bool InProcessScorer::load(const std::string& program_file, const std::string& scratch_file, std::string& error) {
  use_small_pages();
  set_verdict_handler(throw_verdict);
  if (!scratch_.open(scratch_file, error)) return false;
  std::string name = "scorer", program = program_file, output = scratch_file;
  char* argv[] = {name.data(), program.data(), output.data(), program.data(), nullptr};
  try {
    registerTestlibCmd(4, argv);
    read_program();
  } catch (const VerdictRaised& raised) {
    error = verdict_prefix(raised.verdict.result) + raised.verdict.message;
    return false;
  }
  return true;
}

InProcessScorer::Outcome InProcessScorer::judge(const std::string& output) {
  if (!scratch_.put(output)) return {{_fail, "cannot write " + scratch_.path(), {}}, 0};
  pout = OkLineCounter{};
  score = 0;
  Outcome outcome{{_fail, {}, {}}, 0};
  try {
    ouf.open_file(scratch_.path().c_str(), _output);
    ScorerIo io;
    run(io);
    score_ok_lines();
  } catch (const VerdictRaised& raised) {
    outcome = {raised.verdict, score};
  }
  reset_memory();
  return outcome;
}
