// The adapter's reading of one check: exit status and record to a verdict
// for the contestant, or to a fault of the check, for records that no real
// check of the bundled examples leaves (partial, disagreeing, killed).
#include "judgement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using namespace adapter;

// The wait status of a real child that exits with `code`, or that `signal` kills.
int wait_status_of(int code, int signal_number = 0) {
  // A real child is used so that the system itself encodes the status, instead of the test
  // assuming how exit codes and signals are packed into the integer.
  const pid_t child = fork();
  if (child == 0) {
    if (signal_number != 0) {
      // The child inherits the signal settings of the test process. With the signal ignored or
      // handled there, raise() could return, and the child would end through _exit as a normal
      // exit instead of a kill.
      signal(signal_number, SIG_DFL);
      raise(signal_number);
    }
    // _exit skips the exit handlers and does not flush the stdio buffers copied from the parent,
    // so output pending in the test process is not written twice.
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// One row: what a check left behind (exit code or signal, and record) and what the adapter must
// conclude from it. The rows fill the fields by position, so their order here matters. With a
// nonzero signal_number the child is killed before it can use code.
struct Case {
  const char* name;
  const char* checker;
  int code;
  int signal_number;
  const char* record;
  Judgement judgement;
  int score;
  const char* message;  // "" for a judge error, whose words are the adapter's
};

// A verdict counts only when exit status, first line and score line agree. For scorer, exit 0 goes
// with "ok" and 10, or with "points" and a lower score such as 3; "ok" with 9 is a judge error.
// For one_integer, exit 1 means right: "Right output!!!" with 10 is accepted after exit 1 and a
// judge error after exit 0. A record cut from "10\n" to "1" is refused too.
const Case cases[] = {
    {"ScorerAccepted", "scorer", 0, 0, "ok there are 12 lines \"ok\"\n10\n", Judgement::accepted, 10,
     "there are 12 lines \"ok\""},
    {"ScorerPoints", "scorer", 0, 0, "points 0.30 there are 3 lines \"ok\"\n3\n", Judgement::points, 3,
     "0.30 there are 3 lines \"ok\""},
    {"ScorerExtraTextIsNoFullMarks", "scorer", 2, 0, "wrong output format Extra information in the output file\n10\n",
     Judgement::wrong_format, 0, "Extra information in the output file"},
    {"ScorerMissingOutputHasNoScoreLine", "scorer", 2, 0, "wrong output format File not found: \"x\"\n",
     Judgement::wrong_format, 0, "File not found: \"x\""},
    {"ScorerWrongAnswer", "scorer", 1, 0, "wrong answer Runtime Error\n0\n", Judgement::wrong_answer, 0,
     "Runtime Error"},
    {"ScorerFailed", "scorer", 3, 0, "FAIL this code is too long\n0\n", Judgement::judge_error, 0, ""},
    {"ScorerRefusedItsRecord", "scorer", 3, 0, "", Judgement::judge_error, 0, ""},
    {"ScorerPartialRecord", "scorer", 0, 0, "ok there are 12 lines \"ok\"\n1", Judgement::judge_error, 0, ""},
    {"ScorerEmptiedRecord", "scorer", 0, 0, "", Judgement::judge_error, 0, ""},
    {"ScorerOkWithScoreBelowTen", "scorer", 0, 0, "ok there are 12 lines \"ok\"\n9\n", Judgement::judge_error, 0, ""},
    {"ScorerPointsWithTen", "scorer", 0, 0, "points 0.90 there are 9 lines \"ok\"\n10\n", Judgement::judge_error, 0,
     ""},
    {"ScorerWrongAnswerWithExit0", "scorer", 0, 0, "wrong answer Runtime Error\n0\n", Judgement::judge_error, 0, ""},
    {"ScorerScoreOutOfRange", "scorer", 0, 0, "points 0.30 there are 3 lines \"ok\"\n11\n", Judgement::judge_error, 0,
     ""},
    {"ScorerScoreWithLeadingZero", "scorer", 0, 0, "points 0.30 there are 3 lines \"ok\"\n03\n", Judgement::judge_error,
     0, ""},
    {"ScorerLineAfterTheScore", "scorer", 0, 0, "ok there are 12 lines \"ok\"\n10\nmore\n", Judgement::judge_error, 0,
     ""},
    {"ScorerKilled", "scorer", 0, SIGSEGV, "ok there are 12 lines \"ok\"\n10\n", Judgement::judge_error, 0, ""},
    {"ScorerOtherExitCode", "scorer", 4, 0, "ok there are 12 lines \"ok\"\n10\n", Judgement::judge_error, 0, ""},
    {"ComparatorRight", "one_integer", 1, 0, "Right output!!!\n10\n", Judgement::accepted, 10, "Right output!!!"},
    {"ComparatorWrong", "one_integer", 0, 0, "Wrong Answer\n0\n", Judgement::wrong_answer, 0, "Wrong Answer"},
    {"ComparatorOutputMissing", "one_integer", 0, 0, "Can not open player's output file!\n0\n", Judgement::wrong_format,
     0, "Can not open player's output file!"},
    {"ComparatorAnswerMissing", "one_integer", 0, 0, "Can not open standard answer!\n0\n", Judgement::judge_error, 0,
     ""},
    {"ComparatorWithoutRecord", "one_integer", 0, 0, "", Judgement::judge_error, 0, ""},
    {"ComparatorRightWithExit0", "one_integer", 0, 0, "Right output!!!\n10\n", Judgement::judge_error, 0, ""},
    {"ComparatorWrongWithExit1", "one_integer", 1, 0, "Wrong Answer\n0\n", Judgement::judge_error, 0, ""},
    {"ComparatorKilled", "one_integer", 0, SIGABRT, "", Judgement::judge_error, 0, ""},
    {"ComparatorPartialRecord", "one_integer", 1, 0, "Right output!!!\n1", Judgement::judge_error, 0, ""},
};

// The instantiated tests run under the suite name Table/Judging, so the plain TEST below can use
// the name Judging without mixing two fixture classes in one suite.
class Judging : public testing::TestWithParam<Case> {};

TEST_P(Judging, ReadsStatusAndRecord) {
  const Case& c = GetParam();
  const KitChecker* checker = find_checker(c.checker);
  ASSERT_NE(checker, nullptr);
  // The record goes in as a string beside the status, so no checker has to run, and combinations
  // that a checker would not leave can be tried.
  const CheckResult result = judge_check(*checker, wait_status_of(c.code, c.signal_number), c.record);
  EXPECT_EQ(result.judgement, c.judgement);
  EXPECT_EQ(result.score, c.score);
  if (c.judgement == Judgement::judge_error) {
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    // The rest of the wording is left open.
    EXPECT_EQ(message_line(result).rfind("FAIL ", 0), 0u);
  } else {
    EXPECT_EQ(result.message, c.message);
  }
}

// The row's name becomes part of the test's name, so a new row needs a unique name made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Table, Judging, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The one failure with a score line is scorer's refusal of the program text:
// the test's own fault, which the input format validator reports as scorer
// wrote it.
TEST(Judging, AMalformedProgramIsTheTestsFault) {
  const KitChecker* scorer = find_checker("scorer");
  ASSERT_NE(scorer, nullptr);
  const CheckResult malformed = judge_check(*scorer, wait_status_of(3), "FAIL invalid instruction type \"GETC\"\n0\n");
  EXPECT_EQ(malformed.judgement, Judgement::judge_error);
  EXPECT_TRUE(malformed.test_data_fault);
  EXPECT_EQ(message_line(malformed), "FAIL invalid instruction type \"GETC\"");
  // Same exit status and same "FAIL" start, but no score line: still a judge error, yet not put
  // down to the test data.
  const CheckResult usage = judge_check(*scorer, wait_status_of(3), "FAIL Program must be run with the following\n");
  EXPECT_EQ(usage.judgement, Judgement::judge_error);
  EXPECT_FALSE(usage.test_data_fault);
}

TEST(Checkers, AreTheKitsEightByName) {
  for (const char* name : {"scorer", "lines_text_nowhite", "line_text_nowhite", "lines_text_exact", "line_text_exact",
                           "lines_integers", "line_integers", "one_integer"})
    EXPECT_NE(find_checker(name), nullptr) << name;
  // The lookup must refuse a name that is no checker, and it respects case: "Scorer" is not
  // "scorer".
  EXPECT_EQ(find_checker("run"), nullptr);
  EXPECT_EQ(find_checker("Scorer"), nullptr);
}

}  // namespace
