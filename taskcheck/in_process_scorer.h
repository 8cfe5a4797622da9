// scorer's check run in this process, many times over: the test's program is
// parsed once, and each output is judged by the same library calls, the same
// fast loop and the same count of "ok" lines as a scorer process would make.
// The machine's tables are process-wide: one judge per process.
#pragma once

#include <string>

#include "scratch_output.h"
#include "testlib.h"

class InProcessScorer {
 public:
  InProcessScorer() = default;
  InProcessScorer(const InProcessScorer&) = delete;
  InProcessScorer& operator=(const InProcessScorer&) = delete;

  // Parses the program; false with `error` when it cannot be judged by.
  // `scratch_file` is a file of this process's own, where each output is put
  // for the library's reader.
  bool load(const std::string& program_file, const std::string& scratch_file, std::string& error);
  // The verdict scorer would end with, and the score it would record.
  struct Outcome {
    Verdict verdict;
    int score;
    // Exit code 0 and score 10.
    bool full_marks() const { return verdict.result == _ok && score == 10; }
  };
  Outcome judge(const std::string& output);

 private:
  ScratchOutput scratch_;
};
