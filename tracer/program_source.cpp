#include "program_source.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "assembler.h"
#include "describe.h"
#include "program.h"

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void split_into_source_lines(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    source_lines.push_back(line);
  }
}

// The source's lines, for showing them; a source that cannot be read shows none.
void read_source_lines(const std::string& path) {
  std::string text;
  if (read_whole_file(path, text)) split_into_source_lines(text);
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

std::string temporary_program;

// The parser reads machine text from a file: the assembler's goes into one
// of the tracer's own, removed as soon as the parser has it open.
std::string assembled(const std::string& source_file) {
  std::string source, error;
  if (!read_whole_file(source_file, source)) tracer_error("cannot read the source " + source_file);
  const AssemblyResult result = assemble(source_file, source);
  std::fputs(result.diagnostics.c_str(), stderr);
  if (!result.ok) tracer_error(source_file + " does not assemble");
  if (!parse_map(result.map_text, source_map, error)) tracer_error("the assembler's map: " + error);
  split_into_source_lines(source);

  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/trace-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) tracer_error("cannot make a file for the machine text in " + path);
  temporary_program = path;
  const std::string& text = result.machine_text;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 || done != text.size()) {
    remove_temporary_program();
    tracer_error("cannot write the machine text to " + path);
  }
  return path;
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
  if (options.assembly) return assembled(options.program);
  if (!options.map_file.empty()) read_map(options.map_file);
  return options.program;
}

void remove_temporary_program() {
  if (!temporary_program.empty()) std::remove(temporary_program.c_str());
  temporary_program.clear();
}

void check_map_fits(const Options& options) {
  if (options.map_file.empty()) return;
  const std::size_t described = source_map.places.size();
  if (described != static_cast<std::size_t>(code_l))
    tracer_error("map " + options.map_file + " describes " + std::to_string(described) +
                 " instructions, the program has " + std::to_string(code_l));
}
