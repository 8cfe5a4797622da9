// assemble: a source file in, the machine-language program text out (standard
// output or -o FILE), the map with --map FILE; or, with --lint, the linter's
// warnings. Nothing is written unless the whole source assembles, and then
// the program and the map are written whole or not at all.
#include <cstdio>
#include <string>
#include <vector>

#include "assembler.h"
#include "command_line.h"
#include "file_reading.h"
#include "file_writing.h"

namespace assemble_tool {
namespace {

// Exit statuses: the source is fine, it has errors (or warnings with --lint),
// the command line or a file is unusable.
constexpr int kClean = 0;
constexpr int kFaulty = 1;
constexpr int kTrouble = 2;

enum OptionId { kOutput, kMap, kLint };

constexpr command_line::Option kOptions[] = {
    {kOutput, nullptr, 'o', "OUTPUT", "write the program text to OUTPUT (- is standard output, the default)"},
    {kMap, "map", '\0', "MAP", "write the map of the program to MAP as well"},
    {kLint, "lint", '\0', nullptr, "write no program: warn of what will certainly fault or can never run"},
};

constexpr command_line::Tool kTool{
    "assemble",
    "usage: assemble [-o OUTPUT] [--map MAP] SOURCE\n"
    "       assemble --lint SOURCE\n",
    kOptions,
    "- as SOURCE is standard input\n",
    kTrouble,
    kTrouble};

// The name by which diagnostics and the map call a source read from standard input.
constexpr const char* kStandardInputName = "<stdin>";

struct Options {
  bool lint = false;
  std::string source;
  std::string output = "-";
  std::string map;
};

// Every message goes out whole, whatever bytes it holds.
void write_error(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int trouble(const std::string& failure) {
  write_error(std::string(kTool.name) + ": " + failure + "\n");
  return kTrouble;
}

// The options read, or a message when the command line is not one of the
// usage's forms.
std::string take_arguments(const command_line::Arguments& arguments, Options& options) {
  bool has_output = false;
  for (const command_line::Given& given : arguments.options) {
    if (given.option->id == kLint) {
      options.lint = true;
    } else {
      (given.option->id == kOutput ? options.output : options.map) = given.value;
      has_output = true;
    }
  }
  if (arguments.operands.size() != 1) return "one SOURCE expected";
  if (options.lint && has_output) return "--lint writes no program: not with -o or --map";
  options.source = arguments.operands[0];
  return "";
}

int assemble_source(const Options& options) {
  std::string source, failure;
  if (!read_whole_file(command_line::path_to_read(options.source), kSetterFileCap, source, failure))
    return trouble(failure);
  const std::string name = options.source == "-" ? kStandardInputName : options.source;
  if (options.lint) {
    const LintResult result = lint(name, source);
    write_error(result.diagnostics);
    return result.clean ? kClean : kFaulty;
  }
  const AssemblyResult result = assemble(name, source, !options.map.empty());
  write_error(result.diagnostics);
  if (!result.ok) return kFaulty;
  std::vector<WholeFile> outputs{{options.output, result.machine_text}};
  if (!options.map.empty()) outputs.push_back({options.map, result.map_text});
  return write_files_whole(outputs, "assemble", failure) ? kClean : trouble(failure);
}

}  // namespace
}  // namespace assemble_tool

int main(int argc, char* argv[]) {
  using namespace assemble_tool;
  int status = kTrouble;
  const auto arguments = command_line::read_command_line(kTool, argc, argv, status);
  if (!arguments) return status;
  Options options;
  const std::string malformed = take_arguments(*arguments, options);
  if (!malformed.empty()) return command_line::usage_error(kTool, malformed);
  return assemble_source(options);
}
