// assemble: a source file in, the machine-language program text out (standard
// output or -o FILE), the map with --map FILE; or, with --lint, the linter's
// warnings. Nothing is written unless the whole source assembles.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "assembler.h"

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

void complain(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "assemble: %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(errno));
}

bool read_whole(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return complain("cannot open", path), false;
  struct stat status;
  if (::fstat(fileno(f), &status) == 0 && S_ISREG(status.st_mode))
    text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  if (failed) complain("cannot read", path);
  std::fclose(f);
  return !failed;
}

bool write_whole(const std::string& path, const std::string& text) {
  const bool to_stdout = path == "-";
  std::FILE* f = to_stdout ? stdout : std::fopen(path.c_str(), "wb");
  if (f == nullptr) return complain("cannot write", path), false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = (to_stdout ? std::fflush(f) : std::fclose(f)) == 0;
  if (!written || !closed) complain("cannot write", to_stdout ? "standard output" : path);
  return written && closed;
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
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return kClean;
  }
  Options options;
  if (!parse_arguments(argc, argv, options)) return usage();
  std::string source;
  if (!read_whole(options.source, source)) return kTrouble;

  if (options.lint) {
    const LintResult result = lint(options.source, source);
    std::fputs(result.diagnostics.c_str(), stderr);
    return result.clean ? kClean : kFaulty;
  }
  const AssemblyResult result = assemble(options.source, source, !options.map.empty());
  std::fputs(result.diagnostics.c_str(), stderr);
  if (!result.ok) return kFaulty;
  if (!options.map.empty() && !write_whole(options.map, result.map_text)) return kTrouble;
  return write_whole(options.output, result.machine_text) ? kClean : kTrouble;
}
