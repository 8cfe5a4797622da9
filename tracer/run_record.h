// What the tracer learns of a run as it goes, for the summary at its end.
#pragma once

#include <cstdint>
#include <vector>

enum class RunEnd { running, halted, faulted, budget_exhausted, stopped };

enum class FaultCause { none, empty_program, bad_address, immediate_destination, zero_divisor, jump_outside, past_end };

struct FaultDetail {
  FaultCause cause = FaultCause::none;
  int slot = 0;                   // 1 to 3, for an operand's fault
  std::int32_t mode = 0;          // that operand's addressing mode
  std::int32_t address = 0;       // bad_address: the address that is outside memory
  bool through_pointer = false;   // bad_address: an Indirect operand's cell held it
  std::int32_t pointer_cell = 0;  // ...that cell
  std::int32_t target = 0;        // jump_outside: the instruction number jumped to
};

struct RunRecord {
  RunEnd end = RunEnd::running;
  std::uint64_t steps = 0;        // instructions started, the current one included
  std::int32_t instruction = 0;   // the instruction of the last step started
  FaultDetail fault;
  std::vector<std::uint64_t> executed;  // executed[n]: steps that started instruction n
};

extern RunRecord run_record;
