// Where the program comes from: plain machine text, machine text with the
// assembler's map, or assembly source. Whatever the form, the parser reads
// machine text from a file, and the map and the source lines go to describe.h.
#pragma once

#include <string>

#include "options.h"

// Reads the map or assembles the source; returns the path of the machine text
// to parse. A map or source that cannot be used ends the process (tracer_error).
std::string prepare_program(const Options& options);
// Once the parser's stream is open: removes a machine text the tracer wrote.
void remove_temporary_program();
// Once the program is parsed: the map must describe exactly its instructions.
void check_map_fits(const Options& options);

bool read_whole_file(const std::string& path, std::string& content);
