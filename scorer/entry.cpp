#include "entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "check.h"
#include "eval_record.h"
#include "quick_exit.h"
#include "scorer_io.h"
#include "standard_streams.h"
#include "testlib.h"

namespace {

void print_score() { std::fprintf(stderr, "%d\n", score); }

// The last routine at exit, and at a quick exit: a record that was not written
// whole is emptied, and the check then failed whatever its verdict.
void close_record() {
  if (!close_eval_record(STDERR_FILENO, std::ferror(stderr) == 0)) _exit(3);
}

// Every verdict text goes into the record, which becomes the diagnostic
// descriptor itself: it is closed at exit only, and the lock with it. If the
// record cannot be opened the check still runs and ends with the same exit
// code, its texts going nowhere; the diagnostic descriptor stays taken, so no
// file opened later can become it. A record that is refused is not written
// at all: another user's file must never pass for this check's verdict. Why
// it was refused goes to the diagnostic stream that the judge gave, kept
// aside until then, so that a judge who sees exit status 3 also sees why.
void open_record_as_stderr() {
  attach_null_to_closed_standard_streams(false);
  const int judges_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  // With 0 and 1 taken, the record's open takes the number 2.
  close(STDERR_FILENO);
  OpenedRecord record = open_eval_record(eval_record_path());
  if (record.refused) {
    record.why += '\n';
    if (judges_stderr >= 0) write_eval_record(judges_stderr, record.why.data(), record.why.size());
    _exit(3);
  }
  if (judges_stderr >= 0) close(judges_stderr);
  if (record.fd < 0) {
    std::freopen("/dev/null", "w", stderr);
    return;
  }
  std::atexit(close_record);
  kit_at_quick_exit(close_record);
}

}  // namespace

void run_scorer(int argc, char* argv[]) {
  open_record_as_stderr();
  registerTestlibCmd(argc, argv);
  std::atexit(print_score);
  ScorerIo io;
  score_test(io);
}
