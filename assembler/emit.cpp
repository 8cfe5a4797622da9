// The two texts the assembler writes: the machine text and the map.
#include <charconv>

#include "assembly.h"
#include "instruction_set.h"

namespace {

void append_number(std::string& out, std::int64_t n) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

}  // namespace

std::string machine_text(const Assembly& assembly) {
  std::string text;
  text.reserve(assembly.program.size() * 24);
  for (const PlacedInstruction& p : assembly.program) {
    const MachineMnemonic& m = mnemonic_of(p.instruction.opcode);
    text += m.text;
    for (int slot = 0; slot < m.operands; ++slot) {
      text += ' ';
      text += kModeSymbols[p.instruction.operand[slot].mode];
      text += ' ';
      append_number(text, p.instruction.operand[slot].value);
    }
    text += '\n';
  }
  return text;
}

// "regmachine-map 1", "f" and the file name, an "i" line per instruction
// (number, line, column, its labels), a "c" line per named cell or array
// (name, address, length); fields separated by tabs.
std::string map_text(const std::string& file_name, const Assembly& assembly) {
  std::string text = "regmachine-map 1\nf\t" + file_name + "\n";
  auto label = assembly.labels.begin();
  for (std::size_t k = 0; k < assembly.program.size(); ++k) {
    const PlacedInstruction& p = assembly.program[k];
    text += "i\t";
    append_number(text, static_cast<std::int64_t>(k + 1));
    text += '\t';
    append_number(text, p.at.line);
    text += '\t';
    append_number(text, p.at.column);
    text += '\t';
    for (bool first = true; label != assembly.labels.end() && label->code_index == k; ++label, first = false) {
      if (!first) text += ' ';
      text += label->name;
    }
    text += '\n';
  }
  for (const Storage& s : assembly.storage) {
    text += "c\t";
    text += s.name;
    text += '\t';
    append_number(text, s.address);
    text += '\t';
    append_number(text, s.length);
    text += '\n';
  }
  return text;
}
