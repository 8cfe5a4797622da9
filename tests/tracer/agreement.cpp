/*
 * Runs a program twice, through the real tool and through the tracer, and gathers the differences
 * into one text that is empty when there are none. Both entry points build the tracer's command
 * with the options first, have tracer_verdict pick the verdict out of its standard error, and pass
 * each pair of values to compare. The scorer's side runs in a sandbox, where its verdict is read
 * from a record file; the side of run uses the process's own streams.
 */
#include "agreement.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr std::string_view kMessageKey = "message: ";
constexpr std::string_view kScoreKey = "score: ";

// Shows bytes outside printable ASCII as hexadecimal, so that a NUL or a line feed can be seen in
// a failure message: byte 10 becomes \x0a.
std::string escaped(const std::string& s) {
  std::string out;
  for (const unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void compare(std::ostringstream& diff, const char* what, const std::string& real, const std::string& traced) {
  if (real != traced) diff << what << ": real \"" << escaped(real) << "\", tracer \"" << escaped(traced) << "\"; ";
}

std::vector<std::string> tracer_command(const std::vector<std::string>& options) {
  std::vector<std::string> argv{TRACE};
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

}  // namespace

TracerVerdict tracer_verdict(const ProcessResult& r) {
  TracerVerdict v;
  v.exit_code = r.exit_code;
  v.out = r.out;
  // The summary comes last; a trace line never begins with either key.
  std::size_t begin = 0;
  while (begin < r.err.size()) {
    std::size_t end = r.err.find('\n', begin);
    // A last line without a line feed is still read.
    if (end == std::string::npos) end = r.err.size();
    const std::string_view line(r.err.data() + begin, end - begin);
    if (line.substr(0, kMessageKey.size()) == kMessageKey) {
      v.has_message = true;
      v.message = line.substr(kMessageKey.size());
    } else if (line.substr(0, kScoreKey.size()) == kScoreKey) {
      v.has_score = true;
      v.score = line.substr(kScoreKey.size());
    }
    begin = end + 1;
  }
  return v;
}

std::string scorer_disagreement(const std::string& program, const std::string& traced_program,
                                const std::string& output, const TempDir& dir,
                                const std::vector<std::string>& trace_options) {
  const CheckerSandbox sandbox(dir);
  const ProcessResult real = sandbox.run({SCORER, program, output, output});
  const std::string record = sandbox.record_exists() ? sandbox.record() : "<no record>";
  // Removed once read, so that a record found after the tracer's run can only be the tracer's.
  std::remove(sandbox.record_path().c_str());

  std::vector<std::string> argv = tracer_command(trace_options);
  argv.insert(argv.end(), {"--scorer", traced_program, output});
  const TracerVerdict traced = tracer_verdict(sandbox.run(argv));

  std::ostringstream diff;
  compare(diff, "exit code", std::to_string(real.exit_code), std::to_string(traced.exit_code));
  // Rebuilt in the record's form, the message line and then the score line. A missing real record
  // stands as "<no record>", which never equals this text, so it is reported.
  std::string traced_record = traced.has_message ? traced.message + "\n" : "";
  if (traced.has_score) traced_record += traced.score + "\n";
  compare(diff, "record", record, traced_record);
  if (sandbox.record_exists()) diff << "the tracer wrote an eval record; ";
  return diff.str();
}

std::string run_disagreement(const std::string& program, const std::string& traced_program, const std::string& input,
                             const std::vector<std::string>& trace_options) {
  const ProcessResult real = run_process({RUN, program}, input);
  std::vector<std::string> argv = tracer_command(trace_options);
  argv.push_back(traced_program);
  const TracerVerdict traced = tracer_verdict(run_process(argv, input));

  std::ostringstream diff;
  compare(diff, "exit code", std::to_string(real.exit_code), std::to_string(traced.exit_code));
  compare(diff, "standard output", real.out, traced.out);
  compare(diff, "verdict line", real.err, traced.has_message ? traced.message + "\n" : "");
  return diff.str();
}
