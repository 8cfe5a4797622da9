// The rules an instruction decides alone, before any cell is read, each
// written once: the fast loop's decoder settles them ahead of the run, the
// reference loop applies them as it goes, and the linter warns by them.
#pragma once

#include <cstdint>

#include "instruction_set.h"
#include "program.h"

// A taken jump to -1 halts the machine.
constexpr std::int32_t kHaltTarget = -1;

// Whether `number` names one of the `size` instructions of a program (1 to
// size). One unsigned comparison, for the fast loop's computed jumps.
constexpr bool is_in_program(std::int32_t number, std::int32_t size) {
  return static_cast<std::uint32_t>(number) - 1 < static_cast<std::uint32_t>(size);
}

// A taken jump faults unless it halts or lands on an instruction.
constexpr bool jump_faults(std::int32_t target, std::int32_t size) {
  return target != kHaltTarget && !is_in_program(target, size);
}

// A program of no instructions faults before its first step.
constexpr bool is_empty_program(std::int32_t size) { return size == 0; }

// A division by zero faults.
constexpr bool divides_by_zero(std::int32_t opcode, std::int32_t divisor) { return opcode == Div && divisor == 0; }

// The slot an instruction of a parsed `opcode` writes: 0 for = getc geti, 2
// for the six arithmetic ones; -1 when it writes no cell.
inline int destination_slot(std::int32_t opcode) { return mnemonic_of(opcode).destination_slot; }

// Storing into a constant faults: whether `instruction` has its destination
// slot Immediate.
inline bool writes_constant(const Instruction& instruction) {
  const int slot = destination_slot(instruction.opcode);
  return slot >= 0 && instruction.operand[slot].mode == Immediate;
}
