#include "judgement.h"

#include <sys/wait.h>

#include "eval_format.h"

namespace adapter {

RecordVerdict record_verdict(Judgement judgement) {
  switch (judgement) {
    case Judgement::accepted:
      return RecordVerdict::ok;
    case Judgement::points:
      return RecordVerdict::points;
    case Judgement::wrong_answer:
      return RecordVerdict::wrong_answer;
    case Judgement::wrong_format:
      return RecordVerdict::wrong_output_format;
    case Judgement::judge_error:
      break;
  }
  return RecordVerdict::fail;
}

namespace {

CheckResult disagreeing(int status, const std::string& record) {
  return judge_error("the checker's record disagrees with its exit status " + std::to_string(status) + ": \"" + record +
                     "\"");
}

// scorer's outcomes: the exit status that the record's verdict has, and a
// score line that agrees with it. A missing output file is the one outcome
// of the contestant's without a score line; a malformed program text the one
// failure with one.
CheckResult judge_scorer(int status, const std::string& bytes) {
  const ParsedRecord record = parse_record(bytes, RecordWriter::library);
  const bool scored = record.whole && record.lines == 2 && record.score >= 0;
  if (status == kFailExitStatus) {
    if (scored && record.score == 0 && record.verdict == RecordVerdict::fail) {
      CheckResult test_fault = judge_error(record.message);
      test_fault.test_data_fault = true;
      return test_fault;
    }
    const std::string first = bytes.substr(0, bytes.find('\n'));
    return judge_error("the checker failed: " + (bytes.empty() ? std::string("no record") : first));
  }
  if (!record.whole || status != verdict_exit_status(record.verdict)) return disagreeing(status, bytes);
  switch (record.verdict) {
    case RecordVerdict::ok:
      if (scored && record.score == kRecordFullMarks) return {Judgement::accepted, kRecordFullMarks, record.message};
      break;
    case RecordVerdict::points:
      if (scored && record.score < kRecordFullMarks) return {Judgement::points, record.score, record.message};
      break;
    case RecordVerdict::wrong_answer:
      if (scored && record.score == 0) return {Judgement::wrong_answer, 0, record.message};
      break;
    case RecordVerdict::wrong_output_format:
      // Extra text after full marks keeps the score line 10 and is still no full marks.
      if ((scored && (record.score == 0 || record.score == kRecordFullMarks)) || record.lines == 1)
        return {Judgement::wrong_format, 0, record.message, false, record.ended_early};
      break;
    case RecordVerdict::fail:
    case RecordVerdict::unknown:
      break;
  }
  return disagreeing(status, bytes);
}

// A comparator's outcomes. Its own file it could not open is the jury's
// answer or the record, or a limit of the process: the check's fault; the
// contestant's output is the contestant's.
CheckResult judge_comparator(int status, const std::string& bytes) {
  const ParsedRecord record = parse_record(bytes, RecordWriter::comparator);
  if (!record.whole || record.lines != 2 || record.score < 0) return disagreeing(status, bytes);
  if (status == kComparatorScoredExit && record.score == kRecordFullMarks && record.verdict == RecordVerdict::ok)
    return {Judgement::accepted, kRecordFullMarks, record.message};
  if (status != kComparatorUnscoredExit || record.score != 0) return disagreeing(status, bytes);
  if (record.verdict == RecordVerdict::wrong_answer) return {Judgement::wrong_answer, 0, record.message};
  if (record.verdict == RecordVerdict::wrong_output_format) return {Judgement::wrong_format, 0, record.message};
  return judge_error("the checker failed: " + record.message);
}

}  // namespace

CheckResult judge_error(std::string why) { return {Judgement::judge_error, 0, std::move(why)}; }

CheckResult judge_check(const KitChecker& checker, int wait_status, const std::string& record) {
  if (WIFSIGNALED(wait_status))
    return judge_error("the checker was killed by signal " + std::to_string(WTERMSIG(wait_status)));
  if (!WIFEXITED(wait_status)) return judge_error("the checker did not exit");
  const int status = WEXITSTATUS(wait_status);
  return checker.kind == CheckerKind::scorer ? judge_scorer(status, record) : judge_comparator(status, record);
}

std::string message_line(const CheckResult& result) {
  return record_message_line(record_verdict(result.judgement), result.message);
}

}  // namespace adapter
