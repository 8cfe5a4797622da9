/*
 * Turns the argument words into one Options value, or throws a TracerError at the first rule they
 * break. The shared parser splits the words by the option table, take_option stores each option
 * found, and the rules that span several options or operands are checked only after that. The "-"
 * names are settled near the end and in a fixed order, because the check on standard input
 * compares with the literal "-" that the last step replaces.
 */
#include "options.h"

#include <string_view>
#include <vector>

#include "tracer_error.h"

namespace trace_tool {
namespace {

// Each id goes into a row of kOptions and comes back as given.option->id, which take_option casts
// to this type again. A new option needs an id, a row and a case there.
enum OptionId { kScorer, kInput, kOutput, kMap, kAssembly, kTrace, kLimit, kOnly, kStopAt };

constexpr command_line::Option kOptions[] = {
    {kScorer, "scorer", '\0', nullptr, "run as scorer: the operands are INPUT OUTPUT [ANSWER]"},
    {kInput, "input", '\0', "FILE", "as run: read the machine's input from FILE"},
    {kOutput, "output", '\0', "FILE", "as run: write the machine's output to FILE"},
    {kMap, "map", '\0', "FILE", "the program is machine text and FILE the assembler's map of it"},
    {kAssembly, "asm", '\0', nullptr, "the program is assembly source (the default for a name ending in .asm)"},
    {kTrace, "trace", '\0', nullptr, "write one line per executed step on standard error"},
    {kLimit, "limit", '\0', "N", "trace at most N steps (implies --trace)"},
    {kOnly, "only", '\0', "RANGE", "trace only the instructions A:B, A:, :B or A (implies --trace)"},
    {kStopAt, "stop-at", '\0', "STOP",
     "end the run before a step: an instruction, #N (the Nth time) and CELL=VALUE,\njoined by commas"},
};

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size is compared first, as the unsigned subtraction would wrap for a name shorter than the
  // suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::uint64_t step_count(const std::string& text) {
  std::uint64_t n = 0;
  if (!is_plain_number(text, UINT64_MAX / 10, n)) throw TracerError("--limit takes a number of steps");
  return n;
}

// A value of --only or --stop-at, read by `parse`.
template <typename Ref, typename Parse>
Ref reference(const char* option, const std::string& text, Parse parse) {
  Ref ref;
  // The parser fills ref and reports by its returned text, where empty means success. The option's
  // name is put in front here, since the parser does not know which option it serves.
  const std::string error = parse(text.c_str(), ref);
  if (!error.empty()) throw TracerError(std::string(option) + ": " + error);
  return ref;
}

void take_option(const command_line::Given& given, Options& o) {
  switch (static_cast<OptionId>(given.option->id)) {
    case kScorer: o.mode = RunAs::scorer; break;
    case kInput: o.input_file = given.value; break;
    case kOutput: o.output_file = given.value; break;
    case kMap: o.map_file = given.value; break;
    case kAssembly: o.assembly = true; break;
    case kTrace: o.trace = true; break;
    case kLimit:
      o.trace_limit = step_count(given.value);
      o.trace = true;
      break;
    case kOnly:
      o.only = reference<RangeRef>("--only", given.value, parse_range);
      o.trace = true;
      break;
    // Unlike --limit and --only, a stop leaves tracing as it is: the run can end early with no
    // step lines written.
    case kStopAt: o.stop = reference<StopRef>("--stop-at", given.value, parse_stop); break;
  }
}

// Standard input can be read once: by the one file named "-", or as run by
// the machine when no --input names its input.
void check_standard_input_read_once(const Options& o) {
  // As run, "trace -" counts the machine and the program, two readers, and is refused; with
  // --input FILE the count is one. The answer is left out because it is never read and may be a
  // mere copy of the contestant's output name.
  int readers = o.mode == RunAs::run && o.input_file.empty() ? 1 : 0;
  for (const std::string* file : {&o.program, &o.map_file, &o.contestant_output}) readers += *file == "-" ? 1 : 0;
  if (readers > 1)
    throw TracerError(
        "standard input can be read once: - names it for two files (as run, the machine's input is standard input "
        "unless --input names a file)",
        true);
}

}  // namespace

constexpr const char kUsage[] =
    "usage: trace [options] PROGRAM                        as run: standard input and output\n"
    "       trace [options] --scorer INPUT OUTPUT [ANSWER] as scorer: the contestant's OUTPUT is read\n";

const command_line::Tool kTool{"trace",
                               kUsage,
                               kOptions,
                               "an instruction is a number, a label or a source line @LINE\n"
                               "- is standard input as PROGRAM, the map, or INPUT or OUTPUT of --scorer; as --input or\n"
                               "--output it is the console\n",
                               kTracerErrorStatus,
                               kTracerErrorStatus};

Options parse_options(int argc, const char* const argv[]) {
  const command_line::Arguments arguments = command_line::parse(kTool, argc, argv);
  if (!arguments.error.empty()) throw TracerError(arguments.error, true);
  Options o;
  o.request = arguments.request;
  // Help and version return before the operands are counted, so they need no PROGRAM.
  if (o.request != command_line::Request::run) return o;
  for (const command_line::Given& given : arguments.options) take_option(given, o);
  const std::vector<std::string>& files = arguments.operands;
  const std::size_t wanted_min = o.mode == RunAs::scorer ? 2 : 1;
  const std::size_t wanted_max = o.mode == RunAs::scorer ? 3 : 1;
  if (files.size() < wanted_min || files.size() > wanted_max) {
    throw TracerError(o.mode == RunAs::scorer ? "--scorer takes INPUT OUTPUT [ANSWER]" : "one PROGRAM file expected",
                      true);
  }
  if (o.mode == RunAs::scorer && !(o.input_file.empty() && o.output_file.empty()))
    throw TracerError("--input and --output are for a run as run; as scorer the machine reads OUTPUT");
  // Tested before the .asm ending sets the same flag, so that --map with a program named x.asm is
  // accepted as machine text and only an explicit --asm conflicts.
  if (!o.map_file.empty() && o.assembly) throw TracerError("--map is for machine text, --asm for assembly: not both");
  o.program = files[0];
  if (o.mode == RunAs::scorer) {
    o.contestant_output = files[1];
    o.answer = files.size() > 2 ? files[2] : files[1];
  }
  // As run, "-" is the console the machine has without the option.
  for (std::string* console : {&o.input_file, &o.output_file})
    if (*console == "-") console->clear();
  check_standard_input_read_once(o);
  if (o.map_file.empty() && ends_with(o.program, ".asm")) o.assembly = true;
  // Done last, once nothing compares these names with "-" any more.
  for (std::string* file : {&o.program, &o.map_file, &o.contestant_output}) *file = command_line::path_to_read(*file);
  return o;
}

}  // namespace trace_tool
