// The tracer standing in for scorer, against scorer itself, in one process:
// the same program text and contestant's output through scorer's check and
// through the tracer's whole session as `trace --scorer` runs it. Their exit
// status, message line and score must be equal, and the summary's outcome
// must be the kind of end that scorer's verdict tells.
//
// Input layout: that of check_input.h, and its corpus that of check_fuzz.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check_input.h"
#include "finish.h"
#include "options.h"
#include "session.h"
#include "testlib.h"
#include "verdict_capture.h"

namespace {

struct Judged {
  int status;
  std::string message_line;  // the prefix and message, without the line feed
  std::string score;         // the score line, empty when none is written
  std::string outcome;       // the tracer's summary only
};

struct TraceEnded {
  TraceEnd end;
};

[[noreturn]] void throw_end(const TraceEnd& end) { throw TraceEnded{end}; }

std::string value_of(const std::string& text, const std::string& key) {
  const std::size_t at = text.rfind("\n" + key);
  const std::size_t begin = text.rfind(key, 0) == 0 ? 0 : at == std::string::npos ? at : at + 1;
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find('\n', begin);
  return text.substr(begin + key.size(), end - begin - key.size());
}

Judged by_scorer(const MemoryFile& program, const MemoryFile& output) {
  ScorerIo io;
  const Verdict v = scorer_check({program, output}, io);
  // Every verdict after the set-up leaves a score line.
  return {verdict_exit_code(v.result), verdict_prefix(v.result) + v.message, std::to_string(score), ""};
}

Judged by_tracer(const MemoryFile& program, const MemoryFile& output) {
  fresh_machine();
  Options options;
  options.mode = RunAs::scorer;
  options.program = program.path();
  options.contestant_output = output.path();
  options.answer = kNoAnswer;
  char name[] = "trace";
  try {
    trace_session(options, name);
  } catch (const TraceEnded& ended) {
    const std::string& text = ended.end.text;
    return {ended.end.status, value_of(text, "message: "), value_of(text, "score: "), value_of(text, "outcome: ")};
  }
  std::abort();  // a session always ends
}

// The tracer's outcome for each end scorer can give.
bool outcome_fits(const std::string& outcome, const std::string& message_line) {
  if (message_line == "wrong answer Runtime Error") return outcome == "fault";
  if (message_line == "wrong answer Time Limit Exceeded") return outcome == "budget exhausted";
  if (message_line.rfind("FAIL ", 0) == 0) return outcome == "program rejected";
  if (message_line.rfind("wrong output format Extra", 0) == 0) return outcome == "halted";
  if (message_line.rfind("wrong output format ", 0) == 0) return outcome == "input rejected";
  return outcome == "halted";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // What the machine prints is shown on the tracer's standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  set_trace_end_handler(throw_end);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const MemoryFile program_file, output_file;
  if (!take_check_input(bytes, size, {program_file, output_file})) return 0;
  const Judged real = by_scorer(program_file, output_file);
  const Judged traced = by_tracer(program_file, output_file);
  if (traced.status == real.status && traced.message_line == real.message_line && traced.score == real.score &&
      outcome_fits(traced.outcome, real.message_line))
    return 0;
  std::fprintf(stderr, "scorer: status %d, \"%s\", score %s\ntracer: status %d, \"%s\", score %s, outcome %s\n",
               real.status, real.message_line.c_str(), real.score.c_str(), traced.status, traced.message_line.c_str(),
               traced.score.c_str(), traced.outcome.c_str());
  std::abort();
}
