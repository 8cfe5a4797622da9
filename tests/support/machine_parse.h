// The kit's real parser on a machine text in memory, for tests and fuzz
// targets of what the assembler writes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "memory_file.h"
#include "parser.h"
#include "program.h"
#include "testlib.h"
#include "verdict_capture.h"

// The program that `read_program` makes of `text`; false if it refuses it.
inline bool parse_with_machine(const std::string& text, std::vector<Instruction>& program) {
  const MemoryFile file(text.data(), text.size());
  std::memset(code, 0, sizeof code);
  const Verdict verdict = verdict_of([&] {
    inf.open_file(file.path().c_str(), _input);
    read_program();
  });
  if (verdict.result != _ok) return false;
  program.assign(code + 1, code + 1 + code_l);
  return true;
}

inline bool same_program(const std::vector<Instruction>& a, const std::vector<Instruction>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Instruction)) == 0);
}
