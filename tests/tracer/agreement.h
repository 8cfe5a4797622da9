// Runs a program both ways, through the real scorer or run and through the
// tracer standing in for it, and says where they disagree.
#pragma once

#include <string>

#include "process.h"

// What the tracer says a check or a run ends with, read from its summary.
struct TracerVerdict {
  int exit_code = -1;
  std::string out;
  bool has_message = false;
  std::string message;  // the message line, without its line feed
  bool has_score = false;
  std::string score;
};

TracerVerdict tracer_verdict(const ProcessResult& r);

// scorer on (program, output) and trace --scorer on (traced, output), where
// `traced` is the same program or its source: the exit code, the message
// line and the score line must be equal, and the tracer must leave no eval
// record. Returns "" or what differs.
std::string scorer_disagreement(const std::string& program, const std::string& traced, const std::string& output,
                                const TempDir& dir, const std::vector<std::string>& trace_options = {});

// run on `program` and trace on `traced` (the same program, or its source)
// with the same standard input: exit code, standard output and the verdict
// line must be equal. Returns "" or what differs.
std::string run_disagreement(const std::string& program, const std::string& traced, const std::string& input,
                             const std::vector<std::string>& trace_options = {});
