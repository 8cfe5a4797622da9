#include "program_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "describe.h"
#include "program.h"

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The source's lines, for showing them; a source that cannot be read shows none.
void read_source_lines(const std::string& path) {
  std::string text;
  if (!read_whole_file(path, text)) return;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    source_lines.push_back(line);
  }
}

void read_map(const std::string& map_file) {
  std::string text, error;
  if (!read_whole_file(map_file, text)) tracer_error("cannot read the map " + map_file);
  if (!parse_map(text, source_map, error)) tracer_error("map " + map_file + ": " + error);
  // The map names the source as the assembler was given it: from where it
  // ran, or, as often, beside the map.
  const std::string& source = source_map.source_name;
  if (source.empty()) return;
  std::ifstream probe(source);
  read_source_lines(probe || source[0] == '/' ? source : directory_of(map_file) + source);
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return !in.bad();
}

std::string prepare_program(const Options& options) {
  if (!options.map_file.empty()) read_map(options.map_file);
  return options.program;
}

void remove_temporary_program() {}

void check_map_fits(const Options& options) {
  if (options.map_file.empty()) return;
  const std::size_t described = source_map.places.size();
  if (described != static_cast<std::size_t>(code_l))
    tracer_error("map " + options.map_file + " describes " + std::to_string(described) + " instructions, the program has " +
                 std::to_string(code_l));
}
