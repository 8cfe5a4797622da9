// The eval record's format, for its writers and its readers alike: the
// verdict prefixes of the checking library's message line, the comparators'
// fixed messages, the exit statuses that go with them, and parse_record(),
// which turns a record's bytes into fields. A reader takes the fields and
// never matches message text itself, so a message reworded here is reworded
// for every reader at once.
//
// A record is a message line and a score line from 0 to 10, each ended by a
// line feed. scorer's message line is the library's: a verdict prefix, then
// the message. A comparator's is one of its fixed messages, with no prefix.
#pragma once

#include <string>
#include <string_view>

// A verdict as the record tells it.
enum class RecordVerdict {
  ok,                   // "ok ": accepted, full marks
  points,               // "points ": part of the marks
  wrong_answer,         // "wrong answer "
  wrong_output_format,  // "wrong output format ": the contestant's output is malformed or missing
  fail,                 // "FAIL ": the check itself failed (the test's data, the jury's answer, the checker)
  unknown,              // a message line that none of these begins, or no message line at all
};

// The message line's prefix of a verdict ("ok ", "points ", "wrong answer ",
// "wrong output format ", "FAIL "); "" for unknown.
const char* verdict_prefix_text(RecordVerdict verdict);

// The checking library's exit status of a verdict: ok 0, points 0, wrong
// answer 1, wrong output format 2, fail 3 (unknown too).
int verdict_exit_status(RecordVerdict verdict);
inline constexpr int kFailExitStatus = 3;

// The comparators' messages, each the whole message line of its record.
namespace comparator_message {
inline constexpr const char* text_right = "Right Output!!!";     // right, by a text rule
inline constexpr const char* integer_right = "Right output!!!";  // right, by an integer rule
inline constexpr const char* wrong = "Wrong Answer";
inline constexpr const char* no_output = "Can not open player's output file!";  // the contestant's fault
inline constexpr const char* no_answer = "Can not open standard answer!";       // the jury's
// Never in a record, since there is none to write then.
inline constexpr const char* no_record = "Can not open eval record file!";
inline constexpr const char* invalid_call = "Invalid Call!";
}  // namespace comparator_message

// The score of a right answer, and a comparator's exit status for a score:
// 1 for a nonzero score that reached the record whole, 0 otherwise.
inline constexpr int kRecordFullMarks = 10;
inline constexpr int kComparatorScoredExit = 1;
inline constexpr int kComparatorUnscoredExit = 0;

// The library's messages for a contestant's output that ended where a
// token or an integer was due: a wrong output format that the library's XML
// report tells apart as "unexpected-eof".
inline constexpr const char* kEndedBeforeToken = "Unexpected end of file - token expected";
inline constexpr const char* kEndedBeforeInteger = "Unexpected end of file - int32 expected";

// Which writer's record is read: the message lines differ.
enum class RecordWriter { library, comparator };

struct ParsedRecord {
  // Every line ended by a line feed and at least one line; nothing else of
  // the record is meaningful when false.
  bool whole = false;
  int lines = 0;  // how many lines the record has
  RecordVerdict verdict = RecordVerdict::unknown;
  // The first line, without its verdict prefix (the library's) or whole (a
  // comparator's, whose message is the line).
  std::string message;
  // A wrong output format because the contestant's output ended early (the
  // library's kEndedBeforeToken or kEndedBeforeInteger).
  bool ended_early = false;
  // The second line when it is a score from 0 to 10 written as "%d"; else -1.
  int score = -1;
  // The library's form when a report file was named: an empty line, then
  // "See file to check exit message" (then the score line, if any); the
  // verdict and message are then in the report file, and unknown and empty
  // here.
  bool report_elsewhere = false;
};

// Reads a record's bytes (the whole file; empty when there was none). A
// comparator's message gives its verdict: a right message ok, "Wrong Answer"
// wrong_answer, no output wrong_output_format, no answer fail, anything else
// unknown.
ParsedRecord parse_record(std::string_view bytes, RecordWriter writer);

// The verdict that a library message line begins with, and the message after
// its prefix; unknown with the whole line as the message when none does.
RecordVerdict parse_message_line(std::string_view line, std::string& message);

// The text a record's message line is checked against when the library
// wrote it: the prefix, then the message.
std::string record_message_line(RecordVerdict verdict, std::string_view message);

// The line that a named report file leaves in the record in place of the
// message line, after an empty line.
inline constexpr const char* kSeeReportFile = "See file to check exit message";
