#include "in_process_scorer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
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

InProcessScorer::~InProcessScorer() {
  if (scratch_fd_ >= 0) ::close(scratch_fd_);
}

// Each output overwrites the one before in place, through one descriptor
// kept open: a file emptied and written again is flushed to the disk when
// closed on some file systems (ext4), which would cost more than the run.
bool InProcessScorer::put_output(const std::string& output) {
  if (::ftruncate(scratch_fd_, static_cast<off_t>(output.size())) != 0) return false;
  std::size_t done = 0;
  while (done < output.size()) {
    const ssize_t n = ::pwrite(scratch_fd_, output.data() + done, output.size() - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool InProcessScorer::load(const std::string& program_file, const std::string& scratch_file, std::string& error) {
  scratch_file_ = scratch_file;
  use_small_pages();
  set_verdict_handler(throw_verdict);
  if (scratch_fd_ >= 0) ::close(scratch_fd_);
  scratch_fd_ = ::open(scratch_file_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (scratch_fd_ < 0) {
    error = "cannot write " + scratch_file_;
    return false;
  }
  std::string name = "scorer", program = program_file, output = scratch_file_;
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

bool InProcessScorer::full_marks(const std::string& output) {
  if (!put_output(output)) return false;
  pout = OkLineCounter{};
  score = 0;
  bool full = false;
  try {
    ouf.open_file(scratch_file_.c_str(), _output);
    ScorerIo io;
    run(io);
    score_ok_lines();
  } catch (const VerdictRaised& raised) {
    full = raised.verdict.result == _ok && score == 10;
  }
  reset_memory();
  return full;
}
