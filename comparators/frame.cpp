/*
 * Runs a comparator from its arguments to its exit status: compare checks the call, opens the
 * files, applies the rule and reports. Each failure on the way ends in output, which exits the
 * process, so the later steps can rely on open files. fpeval is -1 until open_files sets it, and
 * output writes a record only once it is set.
 */
#include "frame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "process_limits.h"
#include "standard_streams.h"

Reader fpout;
Reader fpans;
int fpeval = -1;

namespace {

// A file that the limits of the process keep closed says nothing of the
// contestant's output: the check fails with no verdict.
[[noreturn]] void fail_to_open(const char* path, const char* message) {
  const int error = errno;
  if (is_limit_of_the_process(error)) {
    std::fprintf(stderr, "Can not open %s: %s (a limit of the checker's process: no verdict)\n", path,
                 std::strerror(error));
    // A null message makes output write no verdict, close the record as not written and exit with
    // the unscored status.
    output(nullptr, 0);
  }
  std::fprintf(stderr, "Can not open %s!\n", path);
  output(message, 0);
}

}  // namespace

void check_arguments(int argc) {
  attach_null_to_closed_standard_streams(false);
  if (argc == 4) return;
  static const char usage[] = "Usage: tavro_e <in> <out> <ans>\n";
  std::fwrite(usage, 1, sizeof usage - 1, stderr);
  output(comparator_message::invalid_call, 0);
}

void open_files(const char* output_path, const char* answer_path, const char* record_path) {
  // The record is opened first, so that a failure to open either of the other files can be
  // recorded in it.
  const OpenedRecord record = open_eval_record(record_path);
  fpeval = record.fd;
  if (fpeval < 0) {
    std::fprintf(stderr, "Can not open %s!\n", record_path);
    if (record.refused) std::fprintf(stderr, "%s\n", record.why.c_str());
    output(comparator_message::no_record, 0);
  }
  if (!open_reader(fpout, output_path)) fail_to_open(output_path, comparator_message::no_output);
  if (!open_reader(fpans, answer_path)) fail_to_open(answer_path, comparator_message::no_answer);
}

void output(const char* message, int score) {
  bool recorded = message != nullptr;
  if (fpeval >= 0) {
    char record[256];
    const int length = message == nullptr ? -1 : std::snprintf(record, sizeof record, "%s\n%d\n", message, score);
    // snprintf returns the length the whole text needs, so 256 or more means it was cut, and a cut
    // record is not written.
    const bool written = length > 0 && static_cast<std::size_t>(length) < sizeof record &&
                         write_eval_record(fpeval, record, static_cast<std::size_t>(length));
    recorded = close_eval_record(fpeval, written);
  }
  // A verdict that did not reach the record whole is no right answer.
  std::exit(score != 0 && recorded ? kComparatorScoredExit : kComparatorUnscoredExit);
}

void output_verdict(RuleVerdict verdict, const char* right_message) {
  // output does not return, so the line after it is reached only for a wrong answer.
  if (verdict == RuleVerdict::right) output(right_message, kRecordFullMarks);
  output(comparator_message::wrong, 0);
}

void compare(int argc, char** argv, Rule rule, const char* right_message) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(rule(fpout, fpans), right_message);
}
