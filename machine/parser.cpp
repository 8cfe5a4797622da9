/*
 * Reads program text one instruction at a time into `code`: each mnemonic is looked up in a table
 * whose entry gives the opcode and the number of operands to read after it.
 */
#include "parser.h"

#include <string_view>

#include "instruction_set.h"
#include "program.h"
#include "testlib.h"

Instruction code[kMaxInstructions + 1];
std::int32_t code_l;

void read_program() {
  code_l = 0;
  while (!inf.seekEof()) read_instruction();
}

void read_instruction() {
  // Counting first puts the first instruction in entry 1, and testing the count before the store
  // keeps the index inside the array.
  if (++code_l > kMaxInstructions) quitf(_fail, "this code is too long");
  Token mnemonic = inf.readWord();
  for (const MachineMnemonic& m : kMachineMnemonics) {
    if (!(mnemonic == m.text)) continue;
    Instruction& instruction = code[code_l];
    instruction.opcode = m.opcode;
    for (int slot = 0; slot < m.operands; ++slot) read_expression(&instruction.operand[slot].mode);
    return;
  }
  quitf(_fail, "invalid instruction type \"%s\"", visible(mnemonic.head()).c_str());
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
