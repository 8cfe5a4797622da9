// Where the program comes from: plain machine text, machine text with the
// assembler's map, or assembly source. An assembly's machine text stays in
// memory, for the parser to read from there.
#pragma once

#include <string>

#include "describe.h"
#include "options.h"

struct ProgramSource {
  std::string machine_text_file;  // the file for the parser to read, unless assembled
  bool assembled = false;         // the parser reads machine_text instead
  std::string machine_text;
  SourceView view;  // the map and the source's lines, when there are any
};

// Reads the map or assembles the source. A map or source that cannot be used
// throws a TracerError.
ProgramSource prepare_program(const Options& options);
// Once the program is parsed: a map given must describe exactly its
// instructions, or a TracerError is thrown.
void check_map_fits(const Options& options, const SourceView& view);
