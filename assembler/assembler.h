// The assembler: a source with labels, named cells, constants, comments and
// a few expanding instructions in, the machine-language program text out.
// Every valid machine program is a valid source and assembles to the same
// instructions.
#pragma once

#include <string>
#include <string_view>

#include "file_reading.h"
#include "source_map.h"

// The most a source or a map that the setter's tools read may be: many times
// what a program of 10000 instructions needs, with every line commented.
inline constexpr FileCap kSetterFileCap{std::size_t{16} << 20, "the most a source or a map may be"};

struct AssemblyResult {
  bool ok;                   // no errors
  std::string machine_text;  // the machine-language program text, one instruction a line
  SourceMap map;             // instruction numbers to source positions, labels and named cells
  std::string map_text;      // the map as its file holds it
  std::string diagnostics;   // every diagnostic, formatted as the program prints them
};

// `file_name` is only shown: in diagnostics and in the map. On errors the
// machine text and the map are empty.
AssemblyResult assemble(const std::string& file_name, std::string_view source);
// As above; the map is made only when `with_map`, and is empty otherwise.
AssemblyResult assemble(const std::string& file_name, std::string_view source, bool with_map);

// A source file read whole, up to kSetterFileCap, and assembled; the source
// stays beside its assembly, for showing its lines.
struct AssembledFile {
  std::string source;
  AssemblyResult result;
};

// False, with `failure` saying why, when `path` cannot be read; otherwise
// the file's assembly, which may have failed (result.ok), its name in
// diagnostics and in the map being `path`.
bool assemble_file(const std::string& path, bool with_map, AssembledFile& file, std::string& failure);

struct LintResult {
  bool clean;               // no errors and no warnings
  std::string diagnostics;  // the errors of assembly, or else the linter's warnings
};

// Assembles `source` and reports what will certainly fault or can never run.
LintResult lint(const std::string& file_name, std::string_view source);
