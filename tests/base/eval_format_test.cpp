// The eval record's format: the prefixes and exit statuses as the judging
// systems know them, and records of both writers read back into fields.
#include "eval_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins the text and numbers of the eval record, then reads records back. Verdicts are first
// checked against their prefixes and exit statuses; a table of raw records then goes through
// parse_record, which needs to be told the writer because the two writers word their verdicts
// differently. The last tests cover the ended_early flag and parse_message_line on its own.
TEST(EvalFormat, PrefixesAndExitStatusesAreTheLibrarys) {
  struct Row {
    RecordVerdict verdict;
    const char* prefix;
    int status;
  };
  // The status alone does not identify a verdict: ok and points share 0, fail and unknown share 3.
  for (const Row& row : {Row{RecordVerdict::ok, "ok ", 0}, Row{RecordVerdict::points, "points ", 0},
                         Row{RecordVerdict::wrong_answer, "wrong answer ", 1},
                         Row{RecordVerdict::wrong_output_format, "wrong output format ", 2},
                         Row{RecordVerdict::fail, "FAIL ", 3}, Row{RecordVerdict::unknown, "", 3}}) {
    EXPECT_STREQ(verdict_prefix_text(row.verdict), row.prefix);
    EXPECT_EQ(verdict_exit_status(row.verdict), row.status) << row.prefix;
  }
  // The prefix brings its own trailing space, which separates it from the message.
  EXPECT_EQ(record_message_line(RecordVerdict::wrong_answer, "Runtime Error"), "wrong answer Runtime Error");
}

// A score of -1 stands for a record without a valid score.
struct Case {
  const char* bytes;
  RecordWriter writer;
  bool whole;
  int lines;
  RecordVerdict verdict;
  const char* message;
  int score;
  bool report_elsewhere;
};

class ParseRecord : public ::testing::TestWithParam<Case> {};

TEST_P(ParseRecord, GivesItsFields) {
  const Case& c = GetParam();
  const ParsedRecord r = parse_record(c.bytes, c.writer);
  EXPECT_EQ(r.whole, c.whole);
  // For a record that is not whole only that flag is checked; the other fields of such a row are
  // never compared.
  if (!c.whole) return;
  EXPECT_EQ(r.lines, c.lines);
  EXPECT_EQ(r.verdict, c.verdict);
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(r.score, c.score);
  EXPECT_EQ(r.report_elsewhere, c.report_elsewhere);
}

constexpr RecordWriter kLib = RecordWriter::library, kCmp = RecordWriter::comparator;
using V = RecordVerdict;

// A record counts as whole only when it ends in a newline, so "ok x\n10" is not. Scores of 11 and
// 010 are both rejected as -1, though their line still counts among the two. The writer decides
// the verdict: "Wrong Answer" is unknown from the library and wrong_answer from the comparator,
// and "ok Right Output!!!" is unknown from the comparator. "points" keeps its 0.30 at the head of
// the message.
INSTANTIATE_TEST_SUITE_P(
    Records, ParseRecord,
    ::testing::Values(
        Case{"ok there are 12 lines \"ok\"\n10\n", kLib, true, 2, V::ok, "there are 12 lines \"ok\"", 10, false},
        Case{"points 0.30 there are 3 lines \"ok\"\n3\n", kLib, true, 2, V::points, "0.30 there are 3 lines \"ok\"", 3,
             false},
        Case{"wrong answer Runtime Error\n0\n", kLib, true, 2, V::wrong_answer, "Runtime Error", 0, false},
        Case{"wrong output format Extra information in the output file\n10\n", kLib, true, 2, V::wrong_output_format,
             "Extra information in the output file", 10, false},
        Case{"wrong output format File not found: \"x\"\n", kLib, true, 1, V::wrong_output_format,
             "File not found: \"x\"", -1, false},
        Case{"FAIL bad program\n0\n", kLib, true, 2, V::fail, "bad program", 0, false},
        Case{"\nSee file to check exit message\n10\n", kLib, true, 3, V::unknown, "", 10, true},
        Case{"Wrong Answer\n0\n", kLib, true, 2, V::unknown, "Wrong Answer", 0, false},
        Case{"ok x\n11\n", kLib, true, 2, V::ok, "x", -1, false},
        Case{"ok x\n010\n", kLib, true, 2, V::ok, "x", -1, false},
        Case{"ok x\n10", kLib, false, 0, V::unknown, "", -1, false},
        Case{"", kLib, false, 0, V::unknown, "", -1, false},
        Case{"Right Output!!!\n10\n", kCmp, true, 2, V::ok, "Right Output!!!", 10, false},
        Case{"Right output!!!\n10\n", kCmp, true, 2, V::ok, "Right output!!!", 10, false},
        Case{"Wrong Answer\n0\n", kCmp, true, 2, V::wrong_answer, "Wrong Answer", 0, false},
        Case{"Can not open player's output file!\n0\n", kCmp, true, 2, V::wrong_output_format,
             "Can not open player's output file!", 0, false},
        Case{"Can not open standard answer!\n0\n", kCmp, true, 2, V::fail, "Can not open standard answer!", 0, false},
        Case{"ok Right Output!!!\n10\n", kCmp, true, 2, V::unknown, "ok Right Output!!!", 10, false}));

TEST(EvalFormat, AnOutputThatEndedEarlyIsToldApart) {
  // Two different expected kinds show that the flag does not hang on what was expected after the
  // dash.
  for (const char* message : {"Unexpected end of file - token expected", "Unexpected end of file - int32 expected"}) {
    const ParsedRecord r = parse_record(std::string("wrong output format ") + message + "\n0\n", kLib);
    EXPECT_EQ(r.verdict, RecordVerdict::wrong_output_format);
    EXPECT_TRUE(r.ended_early) << message;
  }
  EXPECT_FALSE(parse_record("wrong output format Expected integer, but \"x\" found\n0\n", kLib).ended_early);
  // The same words under FAIL leave the flag unset: the verdict matters as well as the message.
  EXPECT_FALSE(parse_record("FAIL Unexpected end of file - int32 expected (in.txt)\n0\n", kLib).ended_early);
}

TEST(EvalFormat, AMessageLineWithoutAPrefixIsUnknownAndKeptWhole) {
  std::string message;
  // "okay" begins with the letters ok but not with the prefix "ok ", whose space keeps the two
  // apart.
  EXPECT_EQ(parse_message_line("okay", message), RecordVerdict::unknown);
  EXPECT_EQ(message, "okay");
  // The string still holds "okay" from the call above, so the check after this one also shows that
  // an empty message overwrites it.
  EXPECT_EQ(parse_message_line("ok ", message), RecordVerdict::ok);
  EXPECT_EQ(message, "");
}

}  // namespace
