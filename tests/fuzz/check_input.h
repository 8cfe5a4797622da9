// What the whole-check fuzz targets share: their input, a byte that chooses
// the step budget (as the step loops' target does, so that a looping program
// costs microseconds, not the real budget's tens of milliseconds), the
// program text, a line "%%%", then the contestant's output; both as files in
// memory, kept for all inputs; and a fresh machine for each check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "in_process_check.h"
#include "memory.h"
#include "memory_file.h"
#include "program.h"
#include "program_decoder.h"
#include "running_machine.h"
#include "scorer_io.h"
#include "testlib.h"
#include "verdict_capture.h"

struct CheckFiles {
  const MemoryFile& program;
  const MemoryFile& output;
};

// Sets the step budget and fills the two files; false for an empty input.
inline bool take_check_input(const std::uint8_t* bytes, std::size_t size, CheckFiles files) {
  if (size == 0) return false;
  step_budget = step_budget_of(bytes[0]);
  const std::string input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::size_t split = input.find("\n%%%\n");
  const std::string program = input.substr(0, split);
  const std::string output = split == std::string::npos ? "" : input.substr(split + 5);
  files.program.replace(program.data(), program.size());
  files.output.replace(output.data(), output.size());
  return true;
}

// The judging state as at a process's start, and the program table, which
// the last parse wrote up to code_l at most.
inline void fresh_machine() {
  reset_judging_state();
  std::memset(code, 0, sizeof code[0] * (static_cast<std::size_t>(std::clamp(code_l, 0, kMaxInstructions)) + 1));
}

// The answer is never read: a file that does not exist costs no open.
constexpr const char* kNoAnswer = "/nonexistent/answer";

// scorer's whole check on a fresh machine, `io` its binding of the machine.
inline Verdict scorer_check(CheckFiles files, MachineIo& io) {
  fresh_machine();
  std::string args[] = {"scorer", files.program.path(), files.output.path(), kNoAnswer};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  return verdict_of([&] {
    registerTestlibCmd(4, argv);
    score_test(io);
  });
}
