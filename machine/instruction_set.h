// The machine's twelve mnemonics: how many operands each reads, and which slot
// it writes. The parser reads by this table; the assembler, its linter and the
// tracer read and write machine text by it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "program.h"

struct MachineMnemonic {
  std::string_view text;
  Opcode opcode;
  int operands;
  int destination_slot;  // -1: the instruction writes no cell
};

inline constexpr MachineMnemonic kMachineMnemonics[] = {
    {"=", Assign, 2, 0},     {"getc", GetChar, 1, 0}, {"putc", PutChar, 1, -1}, {"geti", GetInt, 1, 0},
    {"puti", PutInt, 1, -1}, {"if", If, 2, -1},       {"+", Add, 3, 2},         {"-", Sub, 3, 2},
    {"*", Mul, 3, 2},        {"/", Div, 3, 2},        {"<", Less, 3, 2},        {"==", Equal, 3, 2},
};

// The entry of a parsed opcode (1 to 12).
inline const MachineMnemonic& mnemonic_of(std::int32_t opcode) { return kMachineMnemonics[opcode - 1]; }

inline constexpr char kModeSymbols[] = {'@', '$', '#'};  // indexed by AddressingMode

// Room for the longest instruction as text: a mnemonic and three operands of
// 32-bit values.
inline constexpr std::size_t kInstructionTextBytes = 48;

// Writes `instruction` at `out` as the parser reads it, with no line feed;
// returns the end of what it wrote.
char* put_instruction_text(char* out, const Instruction& instruction);
