#include "program_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "assembler.h"
#include "content_hash.h"
#include "instruction_set.h"
#include "program.h"
#include "tracer_error.h"

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> source_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A source that cannot be read shows no lines; one that has changed since the
// map was made is shown, after a warning.
std::vector<std::string> read_source_lines(const std::string& path, const std::string& hash_when_mapped) {
  std::string text;
  if (!read_whole_file(path, text)) return {};
  if (!hash_when_mapped.empty() && content_hash(text) != hash_when_mapped)
    std::fprintf(stderr,
                 "warning: %s has changed since the map was made: the source lines shown may not be the "
                 "program's\n",
                 path.c_str());
  return source_lines(text);
}

// The machine text of the program table as the assembler writes it, hashed.
std::string program_hash() {
  ContentHash hash;
  char line[kInstructionTextBytes + 1];
  for (std::int32_t n = 1; n <= code_l; ++n) {
    char* end = put_instruction_text(line, code[n]);
    *end++ = '\n';
    hash.add(std::string_view(line, static_cast<std::size_t>(end - line)));
  }
  return hash.text();
}

SourceView read_map(const std::string& map_file) {
  SourceView view;
  std::string text, error;
  if (is_directory(map_file)) throw TracerError("the map " + map_file + " is a directory");
  if (!read_whole_file(map_file, text)) throw TracerError("cannot read the map " + map_file);
  if (!parse_map(text, view.map, error)) throw TracerError("map " + map_file + ": " + error);
  // The map names the source as the assembler was given it: from where it
  // ran, or, as often, beside the map.
  const std::string& source = view.map.source_name;
  if (source.empty()) return view;
  std::ifstream probe(source);
  view.lines =
      read_source_lines(probe || source[0] == '/' ? source : directory_of(map_file) + source, view.map.source_hash);
  return view;
}

void assemble_into(const std::string& source_file, ProgramSource& program) {
  std::string source;
  if (!read_whole_file(source_file, source)) throw TracerError("cannot read the source " + source_file);
  AssemblyResult result = assemble(source_file, source);
  std::fputs(result.diagnostics.c_str(), stderr);
  if (!result.ok) throw TracerError(source_file + " does not assemble");
  program.view.map = std::move(result.map);
  program.view.lines = source_lines(source);
  if (program.assembled.make(result.machine_text)) {
    program.machine_text_file = program.assembled.path();
    return;
  }
  if (program.assembled.path().empty())
    throw TracerError("cannot make a file for the machine text in " + program.assembled.attempted());
  throw TracerError("cannot write the machine text to " + program.assembled.attempted());
}

}  // namespace

ProgramSource prepare_program(const Options& options) {
  ProgramSource program;
  if (options.assembly) {
    assemble_into(options.program, program);
    return program;
  }
  if (!options.map_file.empty()) program.view = read_map(options.map_file);
  program.machine_text_file = options.program;
  return program;
}

void check_map_fits(const Options& options, const SourceView& view) {
  if (options.map_file.empty()) return;
  const std::size_t described = view.map.places.size();
  if (described != static_cast<std::size_t>(code_l))
    throw TracerError("map " + options.map_file + " describes " + std::to_string(described) +
                      " instructions, the program has " + std::to_string(code_l));
  if (!view.map.program_hash.empty() && view.map.program_hash != program_hash())
    throw TracerError("map " + options.map_file + " was made for another program than " + options.program);
}
