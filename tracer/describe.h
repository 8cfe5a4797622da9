// How the tracer names instructions, places and cells: in the setter's terms
// (source lines, labels, cell names) where a map or a source gives them.
// Instructions are those of the machine's program table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source_map.h"

struct SourceView {
  SourceMap map;  // empty when the program came as plain machine text without a map
  // The source's lines, when its file could be read; line n is lines[n - 1].
  std::vector<std::string> lines;
};

// Instruction n of the program table as machine text: "+ $ 3 @ 1 $ 3".
std::string instruction_text(std::int32_t number);
// "7" or, with a map, "7 at sum.asm:12:5 (loop)".
std::string instruction_place(const SourceView& view, std::int32_t number);
// The source line that instruction n came from, or empty.
std::string source_line_of(const SourceView& view, std::int32_t number);
// "12" or, with a named cell there, "12 (total)".
std::string cell_text(const SourceView& view, std::int32_t address);
