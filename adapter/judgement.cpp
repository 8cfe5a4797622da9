#include "judgement.h"

#include <sys/wait.h>

#include <string_view>
#include <vector>

namespace {

struct Prefixed {
  Judgement judgement;
  std::string_view prefix;
};

// In the order of message_line's list; the "points " prefix is scorer's.
constexpr Prefixed prefixes[] = {
    {Judgement::accepted, "ok "},
    {Judgement::points, "points "},
    {Judgement::wrong_answer, "wrong answer "},
    {Judgement::wrong_format, "wrong output format "},
    {Judgement::judge_error, "FAIL "},
};

std::string_view prefix_of(Judgement judgement) {
  for (const Prefixed& p : prefixes)
    if (p.judgement == judgement) return p.prefix;
  return "FAIL ";
}

// The record's lines, each ended by a line feed; a record whose last line
// has none is no record at all.
bool split_lines(const std::string& record, std::vector<std::string>& lines) {
  if (record.empty() || record.back() != '\n') return false;
  for (std::size_t start = 0; start < record.size();) {
    const std::size_t end = record.find('\n', start);
    lines.push_back(record.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// "%d" of 0 to 10, and nothing else.
bool parse_score(const std::string& line, int& score) {
  if (line == "10") return score = 10, true;
  if (line.size() != 1 || line[0] < '0' || line[0] > '9') return false;
  score = line[0] - '0';
  return true;
}

CheckResult disagreeing(int status, const std::string& record) {
  return judge_error("the checker's record disagrees with its exit status " + std::to_string(status) + ": \"" + record +
                     "\"");
}

// scorer's outcomes: the verdict by exit status, the message line's prefix
// and the score line agreeing with it. A missing output file is the one
// outcome without a score line.
CheckResult judge_scorer(int status, const std::string& record, const std::vector<std::string>& lines) {
  int score = -1;
  const bool scored = lines.size() == 2 && parse_score(lines[1], score);
  if (status == 3) {
    const std::string_view fail = prefix_of(Judgement::judge_error);
    if (scored && score == 0 && lines[0].rfind(fail, 0) == 0) {
      CheckResult test_fault = judge_error(lines[0].substr(fail.size()));
      test_fault.test_data_fault = true;
      return test_fault;
    }
    return judge_error("the checker failed: " + (lines.empty() ? std::string("no record") : lines[0]));
  }
  const std::string& message = lines.empty() ? record : lines[0];
  auto has = [&](Judgement judgement) { return message.rfind(prefix_of(judgement), 0) == 0; };
  auto rest = [&](Judgement judgement) { return message.substr(prefix_of(judgement).size()); };
  if (status == 0 && scored && score == 10 && has(Judgement::accepted))
    return {Judgement::accepted, 10, rest(Judgement::accepted)};
  if (status == 0 && scored && score < 10 && has(Judgement::points))
    return {Judgement::points, score, rest(Judgement::points)};
  if (status == 1 && scored && score == 0 && has(Judgement::wrong_answer))
    return {Judgement::wrong_answer, 0, rest(Judgement::wrong_answer)};
  // Extra text after full marks keeps the score line 10 and is still no full marks.
  const bool format_scored = (scored && (score == 0 || score == 10)) || lines.size() == 1;
  if (status == 2 && format_scored && has(Judgement::wrong_format))
    return {Judgement::wrong_format, 0, rest(Judgement::wrong_format)};
  return disagreeing(status, record);
}

// A comparator's outcomes. Its own file it could not open is the jury's
// answer or the record: the check's fault; the contestant's output is the
// contestant's.
CheckResult judge_comparator(int status, const std::string& record, const std::vector<std::string>& lines) {
  int score = -1;
  if (lines.size() != 2 || !parse_score(lines[1], score)) return disagreeing(status, record);
  const std::string& message = lines[0];
  if (status == 1 && score == 10) return {Judgement::accepted, 10, message};
  if (status != 0 || score != 0) return disagreeing(status, record);
  if (message == "Wrong Answer") return {Judgement::wrong_answer, 0, message};
  if (message == "Can not open player's output file!") return {Judgement::wrong_format, 0, message};
  return judge_error("the checker failed: " + message);
}

}  // namespace

CheckResult judge_error(std::string why) { return {Judgement::judge_error, 0, std::move(why)}; }

CheckResult judge_check(const Checker& checker, int wait_status, const std::string& record) {
  if (WIFSIGNALED(wait_status))
    return judge_error("the checker was killed by signal " + std::to_string(WTERMSIG(wait_status)));
  if (!WIFEXITED(wait_status)) return judge_error("the checker did not exit");
  std::vector<std::string> lines;
  const int status = WEXITSTATUS(wait_status);
  if (!split_lines(record, lines) && !(checker.is_scorer && status == 3)) return disagreeing(status, record);
  return checker.is_scorer ? judge_scorer(status, record, lines) : judge_comparator(status, record, lines);
}

std::string message_line(const CheckResult& result) {
  return std::string(prefix_of(result.judgement)) + result.message;
}
