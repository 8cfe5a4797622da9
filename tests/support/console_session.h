// A program run as a setter runs it from the console: arguments and a
// program file, standard input in; exit code and both streams out. The
// table tests of run and trace share it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "process.h"

struct Session {
  std::string name;
  std::vector<std::string> args;  // "{prog}" stands for the program file
  std::string program;
  std::string input;
  std::string out;
  std::string err;
  int exit_code;
};

inline void PrintTo(const Session& c, std::ostream* os) { *os << c.name; }

// Runs `binary` on the session, its program written to a fresh directory.
inline void expect_session(const std::string& binary, const Session& s) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", s.program);
  std::vector<std::string> argv{binary};
  for (const std::string& a : s.args) argv.push_back(a == "{prog}" ? program : a);
  const ProcessResult r = run_process(argv, s.input);
  EXPECT_EQ(r.exit_code, s.exit_code);
  EXPECT_EQ(r.out, s.out);
  EXPECT_EQ(r.err, s.err);
}
