#include "program_source.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "assembler.h"
#include "content_hash.h"
#include "file_reading.h"
#include "instruction_set.h"
#include "program.h"
#include "text_lines.h"
#include "tracer_error.h"

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each line copied once, so that a source of the largest size costs its
// size twice at most.
std::vector<std::string> source_lines(std::string_view text) {
  std::vector<std::string> lines;
  for_each_line(text, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

// The file's text, or a TracerError saying why it cannot be had.
std::string text_of(const std::string& path) {
  std::string text, failure;
  if (!read_whole_file(path, kSetterFileCap, text, failure)) throw TracerError(failure);
  return text;
}

// The last source line the map refers to.
std::size_t last_line_shown(const SourceMap& map) {
  int last = 0;
  for (const SourcePlace& place : map.places) last = std::max(last, place.line);
  return static_cast<std::size_t>(last);
}

// A source that cannot be read (or is past the cap) shows no lines; one that
// has changed since the map was made is shown, after a warning. Only a map
// that records the source's hash needs it whole; of any other, only the lines
// up to the last one the map refers to are read.
std::vector<std::string> read_source_lines(const std::string& path, const SourceMap& map) {
  if (map.source_hash.empty()) return source_lines(read_first_lines(path, last_line_shown(map), kSetterFileCap.bytes));
  std::string text, failure;
  if (!read_whole_file(path, kSetterFileCap, text, failure)) return {};
  if (content_hash(text) != map.source_hash)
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
  std::string error;
  if (is_directory(map_file)) throw TracerError("the map " + map_file + " is a directory");
  if (!parse_map(text_of(map_file), view.map, error)) throw TracerError("map " + map_file + ": " + error);
  // The map names the source as the assembler was given it: from where it
  // ran, or, as often, beside the map. A source that cannot be read shows no
  // lines.
  const std::string& source = view.map.source_name;
  if (source.empty()) return view;
  const std::string path =
      ::access(source.c_str(), F_OK) == 0 || source[0] == '/' ? source : directory_of(map_file) + source;
  view.lines = read_source_lines(path, view.map);
  return view;
}

void assemble_into(const std::string& source_file, ProgramSource& program) {
  AssembledFile file;
  std::string failure;
  if (!assemble_file(source_file, true, file, failure)) throw TracerError(failure);
  AssemblyResult& result = file.result;
  std::fwrite(result.diagnostics.data(), 1, result.diagnostics.size(), stderr);
  if (!result.ok) throw TracerError(source_file + " does not assemble");
  program.view.map = std::move(result.map);
  program.view.lines = source_lines(file.source);
  program.assembled = true;
  program.machine_text = std::move(result.machine_text);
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
