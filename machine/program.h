// The program table: what the parser fills and the interpreter executes.
#pragma once

#include <cstdint>

enum AddressingMode : std::int32_t {
  Immediate = 0,  // "@": the number itself
  Direct = 1,     // "$": the cell the number names
  Indirect = 2,   // "#": the cell named by the content of the cell the number names
};

enum Opcode : std::int32_t {
  Assign = 1,   // = A B      cell(A) := value(B)
  GetChar = 2,  // getc A     cell(A) := next input byte, sign-extended; 26 at the end
  PutChar = 3,  // putc A     write the low 8 bits of value(A)
  GetInt = 4,   // geti A     cell(A) := next input integer
  PutInt = 5,   // puti A     write value(A) in decimal
  If = 6,       // if A B     when value(A) != 0, continue at instruction value(B); -1 halts
  Add = 7,      // + A B D    cell(D) := value(A) + value(B), modulo 2^32
  Sub = 8,      // - A B D    cell(D) := value(A) - value(B), modulo 2^32
  Mul = 9,      // * A B D    cell(D) := value(A) * value(B), modulo 2^32
  Div = 10,     // / A B D    cell(D) := a / b truncated for a >= 0, ~(~a / b) for a < 0; b = 0 faults
  Less = 11,    // < A B D    cell(D) := value(A) < value(B) ? 1 : 0
  Equal = 12,   // == A B D   cell(D) := value(A) == value(B) ? 1 : 0
};

struct Operand {
  std::int32_t mode;  // an AddressingMode
  std::int32_t value;
};

struct Instruction {
  std::int32_t opcode;  // an Opcode
  Operand operand[3];   // slots an opcode does not use stay {0, 0}
};

constexpr std::int32_t kMaxInstructions = 10000;

// Instructions are numbered from 1; entry 0 is never used.
extern Instruction code[kMaxInstructions + 1];
extern std::int32_t code_l;
