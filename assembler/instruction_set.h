// The machine's twelve mnemonics as the assembler reads and writes them, with
// the slots whose roles the linter judges.
#pragma once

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
