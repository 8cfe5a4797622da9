// What one check of a kit checker comes to, read from its exit status and
// the fields of the record it left: a verdict for the contestant, or a fault
// of the check itself, which no protocol may charge to the contestant.
#pragma once

#include <string>

#include "checkers.h"
#include "eval_format.h"

namespace adapter {

enum class Judgement { accepted, points, wrong_answer, wrong_format, judge_error };

struct CheckResult {
  Judgement judgement;
  int score;            // 0 to 10; full marks only when accepted
  std::string message;  // the record's message without its verdict prefix, or why the check failed
  // A judge error that the test's own data caused: scorer's refusal of a
  // malformed program text, the one failure that leaves a score line. The
  // message is then scorer's own.
  bool test_data_fault = false;
  // A wrong output format because the contestant's output ended where a
  // token was due, which scorer's XML report names apart.
  bool ended_early = false;
};

// `wait_status` as waitpid gives it; `record` the whole file, empty when none.
CheckResult judge_check(const KitChecker& checker, int wait_status, const std::string& record);

// The record's verdict that a judgement is read from, and whose exit status
// the checking library gives it.
RecordVerdict record_verdict(Judgement judgement);

// A judge error that happened before or around the check.
CheckResult judge_error(std::string why);

// The message line as the kit's checkers write it: the verdict prefix
// ("ok ", "points ", "wrong answer ", "wrong output format ", "FAIL "), then
// the message.
std::string message_line(const CheckResult& result);

}  // namespace adapter
