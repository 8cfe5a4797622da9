/*
 * Turns check outcomes, folder faults, notes and written paths into text lines or JSON objects,
 * and keeps the tally from which summary() takes the exit status. check() and fault() change the
 * tally, while note() and wrote() just print. check() counts an outcome before it chooses the
 * form, so both forms end with the same numbers. summary() belongs last: it shows what has been
 * counted up to then and resets nothing.
 */
#include "check_report.h"

#include "json_lines.h"
#include "shown_bytes.h"

namespace taskcheck {

namespace {

// An outcome on one line: the exit code, then the content's lines, a few at most.
std::string outcome_text(int exit_code, const std::vector<std::string>& lines) {
  // With exit code 0, the lines a, b, c and d give "exit 0: a / b / c / ... (4 lines)"; no lines
  // at all give "exit 0".
  constexpr std::size_t kShownLines = 3;
  std::string text = "exit " + std::to_string(exit_code);
  for (std::size_t i = 0; i < lines.size() && i < kShownLines; ++i)
    text += (i ? " / " : ": ") + one_line_escaped(lines[i]);
  if (lines.size() > kShownLines) text += " / ... (" + std::to_string(lines.size()) + " lines)";
  return text;
}

void show_lines(std::ostream& out, const char* mark, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << "    " << mark << ' ' << one_line_escaped(line) << '\n';
}

const char* result_name(CheckResult result) {
  switch (result) {
    case CheckResult::pass:
      return "pass";
    case CheckResult::fail:
      return "fail";
    case CheckResult::skip:
      return "skip";
    case CheckResult::updated:
      return "updated";
  }
  return "";
}

std::size_t header_line(const Block& block) { return block.first_line + 1; }

}  // namespace

void CheckReport::check(const std::string& folder, const CheckOutcome& outcome) {
  switch (outcome.result) {
    case CheckResult::fail:
      ++tally_.failed;
      break;
    case CheckResult::skip:
      ++tally_.skipped;
      break;
    // Both pass and updated land here: a difference that --update takes over does not make the run
    // fail.
    default:
      ++tally_.passed;
  }
  const Block& block = *outcome.block;
  if (!json_) return check_as_text(folder + ": " + block.header, outcome);
  JsonObject expected;
  if (expected_exit(block) >= 0) expected.number("exit", expected_exit(block));
  expected.text("content", joined_lines(block.lines));
  JsonObject line;
  line.text("type", "check")
      .text("folder", folder)
      .text("check", block.header)
      .number("line", static_cast<std::int64_t>(header_line(block)))
      .text("result", result_name(outcome.result))
      .object("expected", expected);
  // Without this test a check that never ran would show the defaults, exit -1 and empty content,
  // as if they had been seen.
  if (outcome.observed)
    line.object("observed", JsonObject().number("exit", outcome.exit_code).text("content", outcome.content));
  if (!outcome.problem.empty()) line.text("problem", outcome.problem);
  out_ << line.str() << '\n';
}

// The order of the tests matters: a skipped check and one that did not run to its end return
// before exit_code and content are read, as these hold nothing observed then.
void CheckReport::check_as_text(const std::string& label, const CheckOutcome& outcome) {
  const Block& block = *outcome.block;
  if (outcome.result == CheckResult::skip) {
    out_ << "skip " << label << " | " << outcome.problem << '\n';
    return;
  }
  const std::string expected = outcome_text(expected_exit(block), block.lines);
  if (!outcome.observed) {
    out_ << "FAIL " << label << " | expected " << expected << " | observed: " << outcome.problem << '\n';
    return;
  }
  const std::vector<std::string> seen_lines = content_lines(outcome.content);
  const std::string seen = outcome_text(outcome.exit_code, seen_lines);
  switch (outcome.result) {
    case CheckResult::pass:
      out_ << "pass " << label << " | expected " << expected << " | observed the same\n";
      return;
    case CheckResult::updated:
      out_ << "updated " << label << " | was " << expected << " | now " << seen << '\n';
      // The old exit line is shown as its own text, not rebuilt from the parsed code. These
      // listings give every line, without the cut after three that outcome_text() makes.
      show_lines(out_, "-", {block.exit_line});
      show_lines(out_, "-", block.lines);
      show_lines(out_, "+", {"exit " + std::to_string(outcome.exit_code)});
      show_lines(out_, "+", seen_lines);
      return;
    default:
      break;
  }
  // A check can run to its end and still carry a problem, as when its block has no exit code to
  // compare with; the problem then takes the place of the comparison.
  if (!outcome.problem.empty()) {
    out_ << "FAIL " << label << " | " << outcome.problem << '\n';
    return;
  }
  out_ << "FAIL " << label << " | expected " << expected << " | observed " << seen << '\n';
  if (outcome.unwritable)
    out_ << "    (not written: expected.txt cannot hold content that does not end in a line feed)\n";
  // When the exit code alone differs, the line above has said it all and no content is listed.
  if (outcome.content != joined_lines(block.lines)) {
    out_ << "    content differs (expected <, observed >):\n";
    show_lines(out_, "<", block.lines);
    show_lines(out_, ">", seen_lines);
  }
}

// A fault counts as a failure though it is no check, so a single one gives kFailedStatus even if
// every check passed.
void CheckReport::fault(const std::string& folder, const std::string& message) {
  ++tally_.failed;
  if (json_)
    out_ << JsonObject().text("type", "fault").text("folder", folder).text("message", message).str() << '\n';
  else
    out_ << "FAIL " << folder << ": " << message << '\n';
}

void CheckReport::note(const std::string& folder, const Block* block, const std::string& message) {
  if (!json_) {
    // For folder a and message m this gives "note a: h | m" with a block whose header is h, and
    // "note a: m" without a block.
    out_ << "note " << folder << (block != nullptr ? ": " + block->header + " |" : ":") << ' ' << message << '\n';
    return;
  }
  JsonObject line;
  line.text("type", "note").text("folder", folder);
  if (block != nullptr)
    line.text("check", block->header).number("line", static_cast<std::int64_t>(header_line(*block)));
  out_ << line.text("message", message).str() << '\n';
}

void CheckReport::wrote(const std::string& path) {
  if (json_)
    out_ << JsonObject().text("type", "wrote").text("path", path).str() << '\n';
  else
    out_ << "wrote " << path << '\n';
}

int CheckReport::summary() {
  // A failure outranks a skip: 1 failed and 2 skipped give 1, while 0 failed and 2 skipped give
  // 77. An empty tally gives 0.
  const int status = tally_.failed ? kFailedStatus : tally_.skipped ? kSkippedStatus : kPassedStatus;
  if (json_)
    out_ << JsonObject()
                .text("type", "summary")
                .number("passed", tally_.passed)
                .number("failed", tally_.failed)
                .number("skipped", tally_.skipped)
                .number("status", status)
                .str()
         << '\n';
  else
    out_ << "passed " << tally_.passed << ", failed " << tally_.failed << ", skipped " << tally_.skipped << '\n';
  return status;
}

}  // namespace taskcheck
