#include "options.h"

#include <string_view>
#include <vector>

#include "tracer_error.h"

namespace {

constexpr const char kUsage[] =
    "usage: trace [options] PROGRAM                        as run: standard input and output\n"
    "       trace [options] --scorer INPUT OUTPUT [ANSWER] as scorer: the contestant's OUTPUT is read\n"
    "options:\n"
    "  --input FILE     as run: read the machine's input from FILE\n"
    "  --output FILE    as run: write the machine's output to FILE\n"
    "  --map FILE       the program is machine text and FILE the assembler's map of it\n"
    "  --asm            the program is assembly source (the default for a name ending in .asm)\n"
    "  --trace          write one line per executed step on standard error\n"
    "  --limit N        trace at most N steps (implies --trace)\n"
    "  --only RANGE     trace only the instructions A:B, A:, :B or A (implies --trace)\n"
    "  --stop-at STOP   end the run before a step: an instruction, #N (the Nth time) and CELL=VALUE,\n"
    "                   joined by commas\n"
    "an instruction is a number, a label or a source line @LINE\n";

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::uint64_t step_count(const char* text) {
  std::uint64_t n = 0;
  if (!is_plain_number(text, UINT64_MAX / 10, n)) throw TracerError("--limit takes a number of steps");
  return n;
}

// A value of --only or --stop-at, read by `parse`.
template <typename Ref, typename Parse>
Ref reference(const char* option, const char* text, Parse parse) {
  Ref ref;
  const std::string error = parse(text, ref);
  if (!error.empty()) throw TracerError(std::string(option) + ": " + error);
  return ref;
}

}  // namespace

const char* usage_text() { return kUsage; }

Options parse_options(int argc, char* argv[]) {
  Options o;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The option's value, which must follow it.
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) throw TracerError(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      o.help = true;
      return o;
    } else if (arg == "--scorer") {
      o.mode = RunAs::scorer;
    } else if (arg == "--input") {
      o.input_file = value();
    } else if (arg == "--output") {
      o.output_file = value();
    } else if (arg == "--map") {
      o.map_file = value();
    } else if (arg == "--asm") {
      o.assembly = true;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--limit") {
      o.trace_limit = step_count(value());
      o.trace = true;
    } else if (arg == "--only") {
      o.only = reference<RangeRef>("--only", value(), parse_range);
      o.trace = true;
    } else if (arg == "--stop-at") {
      o.stop = reference<StopRef>("--stop-at", value(), parse_stop);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw TracerError("unknown option " + std::string(arg), true);
    } else {
      files.emplace_back(arg);
    }
  }
  const std::size_t wanted_min = o.mode == RunAs::scorer ? 2 : 1;
  const std::size_t wanted_max = o.mode == RunAs::scorer ? 3 : 1;
  if (files.size() < wanted_min || files.size() > wanted_max) {
    throw TracerError(o.mode == RunAs::scorer ? "--scorer takes INPUT OUTPUT [ANSWER]" : "one PROGRAM file expected",
                      true);
  }
  if (o.mode == RunAs::scorer && !(o.input_file.empty() && o.output_file.empty()))
    throw TracerError("--input and --output are for a run as run; as scorer the machine reads OUTPUT");
  if (!o.map_file.empty() && o.assembly) throw TracerError("--map is for machine text, --asm for assembly: not both");
  o.program = files[0];
  if (o.mode == RunAs::scorer) {
    o.contestant_output = files[1];
    o.answer = files.size() > 2 ? files[2] : files[1];
  }
  if (o.map_file.empty() && ends_with(o.program, ".asm")) o.assembly = true;
  return o;
}
