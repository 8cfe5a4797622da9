// Every byte string as a program table, so that runs on it go deep rather
// than stopping at the parser: the differential fuzz target of the step
// loops and the tracer's agreement test decode programs this way.
//
// Layout: budget byte, instruction count byte, then per instruction an
// opcode byte and for each operand it uses a mode byte, a value-class byte
// and the class's payload. What follows is left to the caller (Bytes::rest).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "memory.h"
#include "program.h"

class Bytes {
 public:
  Bytes(const std::uint8_t* bytes, std::size_t size) : next_(bytes), end_(bytes + size) {}
  bool empty() const { return next_ == end_; }
  const std::uint8_t* rest() const { return next_; }
  std::size_t rest_size() const { return static_cast<std::size_t>(end_ - next_); }
  std::uint8_t byte() { return empty() ? 0 : *next_++; }
  std::int32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return static_cast<std::int32_t>(w);
  }

 private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
};

// Operand values where the loops' edges are: cells near both ends of memory,
// pointers across it, jump targets around the program, divisors 0 and -1.
inline std::int32_t operand_value(Bytes& in) {
  const std::uint8_t value_class = in.byte();
  const std::uint8_t payload = in.byte();
  switch (value_class % 8) {
    case 0:
    case 1:
    case 2:
      return payload % 16;  // cells the program shares
    case 3:
      return static_cast<std::int32_t>(kLastAddress) - 2 + payload % 5;  // 8388605 .. 8388609
    case 4: {
      const std::int32_t targets[] = {-1, 0, 1, code_l, code_l + 1, -2};
      return payload < 192 && code_l > 0 ? 1 + payload % code_l : targets[payload % 6];
    }
    case 5: {
      const std::int32_t edges[] = {0, -1, 1, INT_MIN, INT_MAX, 2, INT_MIN + 1, 26};
      return edges[payload % 8];
    }
    case 6:
      return static_cast<std::int32_t>(payload) * 32771 % static_cast<std::int32_t>(kMemoryCells);  // across memory
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(payload) << 24 | (in.word() & 0xffffff));
}

inline std::int32_t operand_mode(std::uint8_t mode) {
  // Mostly valid modes; an unknown one now and then.
  if (mode >= 0xfc) return mode - 0xf9;  // 3 .. 6
  return mode % 3;
}

inline int operands_of(std::int32_t opcode) {
  if (opcode == Assign || opcode == If) return 2;
  if (opcode >= GetChar && opcode <= PutInt) return 1;
  return opcode >= Add && opcode <= Equal ? 3 : 0;
}

// Fills `code` and `code_l`; returns the step budget the bytes choose.
// Budgets of a few steps reach every position of a run where the budget can
// end; the longest still lets loops run a while.
inline std::int32_t decode_program(Bytes& in) {
  const std::uint8_t budget = in.byte();
  code_l = in.byte() % 33;
  for (std::int32_t number = 1; number <= code_l; ++number) {
    Instruction& instruction = code[number];
    instruction = {};
    const std::uint8_t opcode = in.byte();
    // Now and then an unknown opcode: 0, or 13 .. 17.
    instruction.opcode = opcode < 0xfa ? 1 + opcode % 12 : opcode == 0xfa ? 0 : opcode - 0xfb + 13;
    for (int slot = 0; slot < operands_of(instruction.opcode); ++slot) {
      instruction.operand[slot].mode = operand_mode(in.byte());
      instruction.operand[slot].value = operand_value(in);
    }
  }
  return budget < 200 ? 1 + budget : 200 + 32 * (budget - 199);
}
