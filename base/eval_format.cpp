/*
 * Turns an eval record's bytes into fields, and a verdict into its prefix, exit status or message
 * line. Library verdicts are read and written through one table of prefixes, so a changed row
 * changes both directions. parse_record insists on a final line feed, then splits the bytes and
 * picks the message rule by writer: the whole line for a comparator, a leading prefix for the
 * library. What cannot be read leaves a default, not an error.
 */
#include "eval_format.h"

#include <vector>

namespace {

struct Prefixed {
  RecordVerdict verdict;
  const char* prefix;
  int exit_status;
};

// No prefix begins another, so the first that matches is the verdict.
constexpr Prefixed kPrefixes[] = {
    {RecordVerdict::ok, "ok ", 0},
    {RecordVerdict::points, "points ", 0},
    {RecordVerdict::wrong_answer, "wrong answer ", 1},
    {RecordVerdict::wrong_output_format, "wrong output format ", 2},
    {RecordVerdict::fail, "FAIL ", kFailExitStatus},
};

struct Fixed {
  const char* message;
  RecordVerdict verdict;
};

constexpr Fixed kComparatorMessages[] = {
    {comparator_message::text_right, RecordVerdict::ok},
    {comparator_message::integer_right, RecordVerdict::ok},
    {comparator_message::wrong, RecordVerdict::wrong_answer},
    {comparator_message::no_output, RecordVerdict::wrong_output_format},
    {comparator_message::no_answer, RecordVerdict::fail},
};

// The lines of a whole record, each without its line feed.
std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  // Needs bytes that end in a line feed, as parse_record has checked: otherwise find would give
  // npos, end + 1 would wrap to 0 and the loop would never finish.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// "%d" of 0 to 10, and nothing else; -1 for any other line.
int score_of(std::string_view line) {
  if (line == "10") return 10;
  return line.size() == 1 && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : -1;
}

RecordVerdict comparator_verdict(std::string_view message) {
  for (const Fixed& fixed : kComparatorMessages)
    if (message == fixed.message) return fixed.verdict;
  return RecordVerdict::unknown;
}

}  // namespace

const char* verdict_prefix_text(RecordVerdict verdict) {
  for (const Prefixed& p : kPrefixes)
    if (p.verdict == verdict) return p.prefix;
  return "";
}

int verdict_exit_status(RecordVerdict verdict) {
  for (const Prefixed& p : kPrefixes)
    if (p.verdict == verdict) return p.exit_status;
  // Reached by unknown, which has no row in the table.
  return kFailExitStatus;
}

RecordVerdict parse_message_line(std::string_view line, std::string& message) {
  for (const Prefixed& p : kPrefixes) {
    const std::string_view prefix = p.prefix;
    // substr stops at the line's end, so a short line merely fails to match: "ok" without its
    // space is unknown.
    if (line.substr(0, prefix.size()) != prefix) continue;
    message = line.substr(prefix.size());
    return p.verdict;
  }
  message = line;
  return RecordVerdict::unknown;
}

std::string record_message_line(RecordVerdict verdict, std::string_view message) {
  return verdict_prefix_text(verdict) + std::string(message);
}

ParsedRecord parse_record(std::string_view bytes, RecordWriter writer) {
  ParsedRecord record;
  if (bytes.empty() || bytes.back() != '\n') return record;
  const std::vector<std::string_view> lines = lines_of(bytes);
  record.whole = true;
  record.lines = static_cast<int>(lines.size());
  std::size_t score_line = 1;
  if (writer == RecordWriter::comparator) {
    record.message = lines[0];
    record.verdict = comparator_verdict(lines[0]);
  } else if (lines.size() >= 2 && lines[0].empty() && lines[1] == kSeeReportFile) {
    record.report_elsewhere = true;
    // The empty line and the notice come first, so the score is the third line, at index 2.
    score_line = 2;
  } else {
    record.verdict = parse_message_line(lines[0], record.message);
    record.ended_early = record.verdict == RecordVerdict::wrong_output_format &&
                         (record.message == kEndedBeforeToken || record.message == kEndedBeforeInteger);
  }
  // With no such line the score stays -1; lines beyond it are not refused, and show only in the
  // count.
  if (lines.size() > score_line) record.score = score_of(lines[score_line]);
  return record;
}
