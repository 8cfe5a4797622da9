#include "describe.h"

#include "instruction_set.h"
#include "program.h"

std::string instruction_text(std::int32_t number) {
  char text[kInstructionTextBytes];
  return std::string(text, put_instruction_text(text, code[number]));
}

std::string instruction_place(const SourceView& view, std::int32_t number) {
  std::string text = std::to_string(number);
  const SourcePlace* place = place_of(view.map, number);
  if (place == nullptr) return text;
  text += " at " + view.map.source_name + ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
  if (!place->labels.empty()) {
    text += " (";
    for (std::size_t i = 0; i < place->labels.size(); ++i) text += (i ? " " : "") + place->labels[i];
    text += ")";
  }
  return text;
}

std::string source_line_of(const SourceView& view, std::int32_t number) {
  const SourcePlace* place = place_of(view.map, number);
  if (place == nullptr || static_cast<std::size_t>(place->line) > view.lines.size()) return {};
  return view.lines[place->line - 1];
}

std::string cell_name_at(const SourceView& view, std::int32_t address) {
  const std::vector<NamedCells>& cells = view.map.cells;
  if (cells.empty()) return {};
  if (!view.cell_index) {
    std::vector<CellRegion> regions;
    regions.reserve(cells.size());
    for (const NamedCells& c : cells) regions.push_back({c.address, c.length});
    view.cell_index.emplace(regions);
  }
  const std::int32_t found = view.cell_index->find(address);
  if (found < 0) return {};
  const NamedCells& c = cells[static_cast<std::size_t>(found)];
  const std::int64_t offset = std::int64_t{address} - c.address;
  return offset == 0 ? c.name : c.name + "+" + std::to_string(offset);
}

std::string cell_text(const SourceView& view, std::int32_t address) {
  const std::string name = cell_name_at(view, address);
  return name.empty() ? std::to_string(address) : std::to_string(address) + " (" + name + ")";
}
