/*
 * Builds the tracer's texts for instructions, places and cells by looking each up in the view's
 * map, and falls back to the bare number or an empty text where the map has nothing.
 */
#include "describe.h"

#include "instruction_set.h"
#include "program.h"

std::string instruction_text(std::int32_t number) {
  char text[kInstructionTextBytes];
  // The call returns the end of what it wrote, so the string is built from the two pointers and
  // needs no terminator.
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
  // A line past those read gives an empty text.
  if (place == nullptr || static_cast<std::size_t>(place->line) > view.lines.size()) return {};
  return view.lines[place->line - 1];
}

std::string cell_text(const SourceView& view, std::int32_t address) {
  const std::string name = cell_name(view.map, address);
  return name.empty() ? std::to_string(address) : std::to_string(address) + " (" + name + ")";
}
