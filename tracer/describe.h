// How the tracer names instructions, places and cells: in the setter's terms
// (source lines, labels, cell names) where a map or a source gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source_map.h"

// Empty when the program came as plain machine text without a map.
extern SourceMap source_map;
// The source's lines, when its file could be read; line n is source_lines[n - 1].
extern std::vector<std::string> source_lines;

// Instruction n of the program table as machine text: "+ $ 3 @ 1 $ 3".
std::string instruction_text(std::int32_t number);
// "7" or, with a map, "7 at sum.asm:12:5 (loop)".
std::string instruction_place(std::int32_t number);
// The source line that instruction n came from, or empty.
std::string source_line_of(std::int32_t number);
// "12" or, with a named cell there, "12 (total)".
std::string cell_text(std::int32_t address);
// A number given on the command line, or a label of the map; 0 when neither.
std::int32_t instruction_by_reference(const std::string& reference);
