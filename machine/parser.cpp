#include "parser.h"

#include <string_view>

#include "program.h"
#include "testlib.h"

Instruction code[kMaxInstructions + 1];
std::int32_t code_l;

namespace {

struct Mnemonic {
  std::string_view text;
  Opcode opcode;
  int operands;
};

constexpr Mnemonic kMnemonics[] = {
    {"=", Assign, 2},    {"getc", GetChar, 1}, {"putc", PutChar, 1}, {"geti", GetInt, 1},
    {"puti", PutInt, 1}, {"if", If, 2},        {"+", Add, 3},        {"-", Sub, 3},
    {"*", Mul, 3},       {"/", Div, 3},        {"<", Less, 3},       {"==", Equal, 3},
};

}  // namespace

void read_program() {
  code_l = 0;
  while (!inf.seekEof()) read_instruction();
}

void read_instruction() {
  if (++code_l > kMaxInstructions) quitf(_fail, "this code is too long");
  Token mnemonic = inf.readWord();
  for (const Mnemonic& m : kMnemonics) {
    if (!(mnemonic == m.text)) continue;
    Instruction& instruction = code[code_l];
    instruction.opcode = m.opcode;
    for (int slot = 0; slot < m.operands; ++slot) read_expression(&instruction.operand[slot].mode);
    return;
  }
  quitf(_fail, "invalid instruction type \"%s\"", mnemonic.c_str());
}

void read_expression(int* out) {
  const Token symbol = inf.readWord("[$#@]", "");
  switch (symbol.head()[0]) {
    case '@':
      out[0] = Immediate;
      break;
    case '$':
      out[0] = Direct;
      break;
    default:
      out[0] = Indirect;
      break;
  }
  out[1] = inf.readInteger();
}
