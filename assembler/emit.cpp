// What the assembler writes: the machine text, each line put together in a
// small buffer and appended at once, and the map of the assembly.

#include "assembly.h"
#include "instruction_set.h"

namespace {

// Enough for an instruction and its line feed.
constexpr std::size_t kLineBytes = 64;
static_assert(kLineBytes > kInstructionTextBytes);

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

SourceMap source_map_of(const std::string& file_name, const Assembly& assembly) {
  SourceMap map;
  map.source_name = file_name;
  map.places.reserve(assembly.program.size());
  auto label = assembly.labels.begin();
  for (std::size_t k = 0; k < assembly.program.size(); ++k) {
    const Position at = assembly.program[k].at;
    SourcePlace& place = map.places.emplace_back();
    place.line = static_cast<int>(at.line);
    place.column = static_cast<int>(at.column);
    for (; label != assembly.labels.end() && label->code_index == k; ++label) place.labels.emplace_back(label->name);
  }
  for (const Storage& s : assembly.storage)
    map.cells.push_back(
        {std::string(s.name), static_cast<std::int32_t>(s.address), static_cast<std::int32_t>(s.length)});
  return map;
}
