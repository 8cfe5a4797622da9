/*
 * Formats an instruction as machine text, with the mnemonic table deciding how many operand slots
 * are printed.
 */
#include "instruction_set.h"

#include <algorithm>
#include <charconv>

char* put_instruction_text(char* out, const Instruction& instruction) {
  const MachineMnemonic& mnemonic = mnemonic_of(instruction.opcode);
  out = std::copy(mnemonic.text.begin(), mnemonic.text.end(), out);
  for (int slot = 0; slot < mnemonic.operands; ++slot) {
    const Operand& operand = instruction.operand[slot];
    *out++ = ' ';
    *out++ = kModeSymbols[operand.mode];
    *out++ = ' ';
    // Eleven characters fit even -2147483648, so the conversion cannot run out of room; no
    // terminating zero is written.
    out = std::to_chars(out, out + 11, operand.value).ptr;
  }
  return out;
}
