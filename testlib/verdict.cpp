#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval_format.h"
#include "quick_exit.h"
#include "testlib.h"
#include "testlib_detail.h"

namespace testlib_detail {

RunMode run_mode = RunMode::none;
std::string report_path;
bool report_xml = false;

}  // namespace testlib_detail

using namespace testlib_detail;

namespace {

constexpr std::size_t kMessageBytes = 1023;

struct Outcome {
  RecordVerdict verdict;  // its prefix and exit status are the record's
  const char* report_name;
};

Outcome outcome_of(TResult result) {
  switch (result) {
    case _ok:
      return {RecordVerdict::ok, "accepted"};
    case _wa:
      return {RecordVerdict::wrong_answer, "wrong-answer"};
    case _pe:
    case _dirt:
      return {RecordVerdict::wrong_output_format, "presentation-error"};
    case _points:
      return {RecordVerdict::points, "points"};
    case _unexpected_eof:
      return {RecordVerdict::wrong_output_format, "unexpected-eof"};
    case _fail:
      break;
  }
  return {RecordVerdict::fail, "fail"};
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += is_control_byte(static_cast<unsigned char>(c)) ? '.' : c;
    }
  }
  return out;
}

}  // namespace

std::string report_text(const Verdict& verdict, bool xml) {
  if (!xml) return verdict.message;
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  text += "<result outcome = \"" + std::string(outcome_of(verdict.result).report_name) + "\"";
  if (verdict.result == _points) text += " points = \"" + verdict.points + "\"";
  return text + ">" + xml_escaped(verdict.message) + "</result>\n";
}

namespace {

bool write_report(const Verdict& verdict) {
  FILE* file = std::fopen(report_path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string text = report_text(verdict, report_xml);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

void write_stderr(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// Set while the final verdict looks for extra output: the checker has set its
// score by then, for the verdict it meant to give.
bool looking_for_extra_output = false;

// No at-exit routine runs, so no score line follows the failure; the
// routines for a quick exit do, and a checker may close its files there.
[[noreturn]] void fail_without_score() {
  std::fflush(stderr);
  kit_quick_exit(kFailExitStatus);
}

[[noreturn]] void report_and_exit(const Verdict& verdict) {
  if (report_path.empty()) {
    write_stderr(record_message_line(outcome_of(verdict.result).verdict, verdict.message) + "\n");
  } else if (write_report(verdict)) {
    write_stderr(std::string("\n") + kSeeReportFile + "\n");
  } else {
    write_stderr(record_message_line(RecordVerdict::fail, "Can not write to the result file") + "\n");
    fail_without_score();
  }
  // A read error found by the look for extra output: the score set for
  // another verdict must not follow it.
  if (looking_for_extra_output) fail_without_score();
  std::exit(verdict_exit_status(outcome_of(verdict.result).verdict));
}

VerdictHandler verdict_handler = report_and_exit;

std::string formatted(const char* format, va_list args) {
  char buffer[kMessageBytes + 1];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

// Ten decimals, trailing zeros stripped, then one "0": 0.3 gives "0.30".
std::string points_text(double points) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", points);
  std::string text = buffer;
  text.erase(text.find_last_not_of('0') + 1);
  return text + "0";
}

}  // namespace

void set_verdict_handler(VerdictHandler handler) { verdict_handler = handler; }

void testlib_detail::raise_verdict(TResult result, std::string message, std::string points) {
  if (result == _ok && run_mode == RunMode::checker) {
    looking_for_extra_output = true;
    const bool extra = !ouf.seekEof();
    looking_for_extra_output = false;
    if (extra) {
      result = _dirt;
      message = "Extra information in the output file";
    }
  }
  if (message.size() > kMessageBytes) message.resize(kMessageBytes);
  verdict_handler(Verdict{result, std::move(message), std::move(points)});
  std::abort();  // a handler that returns has broken its contract
}

void quitf(TResult result, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = formatted(format, args);
  va_end(args);
  raise_verdict(result, std::move(message));
}

void quitp(double points, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatted(format, args);
  va_end(args);
  std::string text = points_text(points);
  raise_verdict(_points, message.empty() ? text : text + " " + message, text);
}

const char* verdict_prefix(TResult result) { return verdict_prefix_text(outcome_of(result).verdict); }

int verdict_exit_code(TResult result) { return verdict_exit_status(outcome_of(result).verdict); }
