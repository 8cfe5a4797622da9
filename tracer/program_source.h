// Where the program comes from: plain machine text, machine text with the
// assembler's map, or assembly source. Whatever the form, the parser reads
// machine text from a file; an assembly's goes into a temporary file.
#pragma once

#include <string>

#include "describe.h"
#include "options.h"
#include "temporary_file.h"

struct ProgramSource {
  std::string machine_text_file;  // the file for the parser to read
  SourceView view;                // the map and the source's lines, when there are any
  TemporaryFile assembled;        // holds the machine text of an assembly
};

// Reads the map or assembles the source. A map or source that cannot be used
// throws a TracerError.
ProgramSource prepare_program(const Options& options);
// Once the program is parsed: a map given must describe exactly its
// instructions, or a TracerError is thrown.
void check_map_fits(const Options& options, const SourceView& view);
