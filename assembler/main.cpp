// assemble: a source file in, the machine-language program text out (standard
// output or -o FILE), the map with --map FILE; or, with --lint, the linter's
// warnings. Nothing is written unless the whole source assembles, and then
// the program and the map are written whole or not at all.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "assembler.h"
#include "file_reading.h"
#include "file_writing.h"

namespace {

constexpr const char* kUsage =
    "usage: assemble [-o OUTPUT] [--map MAP] SOURCE\n"
    "       assemble --lint SOURCE\n";

// Exit statuses: the source is fine, it has errors (or warnings with --lint),
// the command line or a file is unusable.
constexpr int kClean = 0;
constexpr int kFaulty = 1;
constexpr int kTrouble = 2;

struct Options {
  bool lint = false;
  std::string source;
  std::string output = "-";
  std::string map;
};

int usage() {
  std::fputs(kUsage, stderr);
  return kTrouble;
}

// Every message goes out whole, whatever bytes it holds.
void write_error(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int trouble(const std::string& failure) {
  write_error("assemble: " + failure + "\n");
  return kTrouble;
}

// False on a command line that is not one of the usage's forms.
bool parse_arguments(int argc, char* argv[], Options& options) {
  bool has_output = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--lint") {
      options.lint = true;
    } else if ((a == "-o" || a == "--map") && i + 1 < argc) {
      (a == "-o" ? options.output : options.map) = argv[++i];
      has_output = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else if (options.source.empty()) {
      options.source = argv[i];
    } else {
      return false;
    }
  }
  return !options.source.empty() && !(options.lint && has_output);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string failure;
  if (argc == 2 && std::string_view(argv[1]) == "--help")
    return write_standard_output(kUsage, failure) ? kClean : trouble(failure);
  Options options;
  if (!parse_arguments(argc, argv, options)) return usage();
  std::string source;
  if (!read_whole_file(options.source, kSetterFileCap, source, failure)) return trouble(failure);

  if (options.lint) {
    const LintResult result = lint(options.source, source);
    write_error(result.diagnostics);
    return result.clean ? kClean : kFaulty;
  }
  const AssemblyResult result = assemble(options.source, source, !options.map.empty());
  write_error(result.diagnostics);
  if (!result.ok) return kFaulty;
  std::vector<WholeFile> outputs{{options.output, result.machine_text}};
  if (!options.map.empty()) outputs.push_back({options.map, result.map_text});
  return write_files_whole(outputs, "assemble", failure) ? kClean : trouble(failure);
}
