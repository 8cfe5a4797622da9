// The plain step loop: one instruction a step, read straight from the program
// table. It is the model the fast loop is checked against, and the loop a
// tracer watches through a StepObserver.
//
// It does not end the process: it returns the outcome, so that a caller can
// report on the run before end_with_verdict() raises the verdict the fast
// loop would have raised.
#pragma once

#include <cstdint>

#include "machine_io.h"
#include "running_machine.h"

enum class RunEnd { Halt, Fault, BudgetExhausted };

enum class FaultKind {
  EmptyProgram,          // no instruction at all
  BadAddress,            // `address` is outside memory; for Indirect, `pointer_cell` held it
  ImmediateDestination,  // a result or input stored into an Immediate operand
  ZeroDivisor,
  JumpOutside,          // a taken `if` to `address`, which is neither -1 nor an instruction
  PastLastInstruction,  // the last instruction ran and was not a taken jump
  UnknownOpcode,
  UnknownMode,  // the operand in `slot` has a mode other than Immediate, Direct, Indirect
};

struct FaultInfo {
  FaultKind kind;
  int slot = -1;                   // 0, 1, 2: the operand at fault; -1 when none is
  std::int32_t address = 0;        // BadAddress: the address; JumpOutside: the target
  std::int32_t pointer_cell = -1;  // BadAddress through Indirect: the cell that held `address`
};

struct RunOutcome {
  RunEnd end;
  std::int32_t steps;        // executed instructions, the halting or faulting one included
  std::int32_t instruction;  // the number of the last instruction executed; 0 if none was
  FaultInfo fault;           // meaningful when end == RunEnd::Fault
};

struct OperandRead {
  int slot;                   // 0, 1, 2
  std::int32_t mode;          // Immediate, Direct or Indirect
  std::int32_t address;       // Direct, Indirect: the cell read; Immediate: 0
  std::int32_t pointer_cell;  // Indirect: the cell that held `address`; otherwise -1
  std::int32_t value;
};

enum class IoKind { Char, Int };

// Every callback runs at the moment it describes; run_ended() runs before
// run_reference() returns. Each does nothing unless overridden.
class StepObserver {
 public:
  // Before instruction `instruction` runs as step number `step` (1-based).
  virtual void step_started(std::int32_t /*step*/, std::int32_t /*instruction*/) {}
  virtual void operand_read(const OperandRead&) {}
  virtual void cell_written(std::int32_t /*address*/, std::int32_t /*value*/) {}
  // getc: the byte as stored (sign-extended, 26 at the end); geti: the integer.
  virtual void input_read(IoKind, std::int32_t /*value*/) {}
  // putc: the value whose low 8 bits were written; puti: the integer.
  virtual void output_written(IoKind, std::int32_t /*value*/) {}
  virtual void run_ended(const RunOutcome&) {}

 protected:
  ~StepObserver() = default;
};

// Runs the program table on the machine memory within `step_budget` steps.
// Without an observer it runs a copy of the loop compiled with no calls at all.
RunOutcome run_reference(MachineIo& io);
RunOutcome run_reference(MachineIo& io, StepObserver& observer);

// Returns on a halt; raises "Runtime Error" or "Time Limit Exceeded" otherwise.
void end_with_verdict(const RunOutcome& outcome);
