// The two texts the assembler writes: the machine text and the map. Each line
// is put together in a small buffer and appended at once.
#include <charconv>
#include <cstring>

#include "assembly.h"
#include "instruction_set.h"

namespace {

// Enough for any line but the labels of a map line: an instruction, or three
// numbers of the map.
constexpr std::size_t kLineBytes = 64;
static_assert(kLineBytes > kInstructionTextBytes);

char* put_number(char* out, std::int64_t n) { return std::to_chars(out, out + 20, n).ptr; }

char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string machine_text(const Assembly& assembly) {
  std::string text;
  text.reserve(assembly.program.size() * 24);
  char line[kLineBytes];
  for (const PlacedInstruction& p : assembly.program) {
    char* end = put_instruction_text(line, p.instruction);
    *end++ = '\n';
    text.append(line, end);
  }
  return text;
}

// "regmachine-map 1", "f" and the file name, an "i" line per instruction
// (number, line, column, its labels), a "c" line per named cell or array
// (name, address, length); fields separated by tabs.
std::string map_text(const std::string& file_name, const Assembly& assembly) {
  std::string text = "regmachine-map 1\nf\t" + file_name + "\n";
  text.reserve(text.size() + assembly.program.size() * 20);
  char line[kLineBytes];
  auto label = assembly.labels.begin();
  for (std::size_t k = 0; k < assembly.program.size(); ++k) {
    const PlacedInstruction& p = assembly.program[k];
    char* end = put_text(line, "i\t");
    end = put_number(end, static_cast<std::int64_t>(k + 1));
    *end++ = '\t';
    end = put_number(end, p.at.line);
    *end++ = '\t';
    end = put_number(end, p.at.column);
    *end++ = '\t';
    text.append(line, end);
    for (bool first = true; label != assembly.labels.end() && label->code_index == k; ++label, first = false) {
      if (!first) text += ' ';
      text += label->name;
    }
    text += '\n';
  }
  for (const Storage& s : assembly.storage) {
    text += "c\t";
    text += s.name;
    char* end = put_text(line, "\t");
    end = put_number(end, s.address);
    *end++ = '\t';
    end = put_number(end, s.length);
    *end++ = '\n';
    text.append(line, end);
  }
  return text;
}
