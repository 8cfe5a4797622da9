// The playground's module as JavaScript sees it: the kit's calls and the
// debugger over bytes, which arrive as Uint8Array (embind copies them into
// std::string) and leave as Uint8Array; nothing here judges anything itself.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "assembler.h"
#include "debugger.h"
#include "kit_calls.h"
#include "task_file.h"

using emscripten::val;
using taskcheck::Block;
using taskcheck::TaskFile;

namespace {

// The memory view only points into the module's own heap. The `set` call copies the bytes into the
// new array, so the result stays valid after the C++ string is gone or the heap has moved.
val bytes_of(std::string_view bytes) {
  val array = val::global("Uint8Array").new_(bytes.size());
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  array.call<void>("set", val(emscripten::typed_memory_view(bytes.size(), begin)));
  return array;
}

val assemble_call(const std::string& source) {
  const AssembleEnd end = assemble_source(source);
  val result = val::object();
  result.set("exit", end.exit_status);
  result.set("text", end.machine_text);
  result.set("diagnostics", bytes_of(end.diagnostics));
  return result;
}

val lint_call(const std::string& source) {
  const LintResult end = lint("source.asm", source);
  val result = val::object();
  result.set("clean", end.clean);
  result.set("diagnostics", bytes_of(end.diagnostics));
  return result;
}

// When assembly fails, `record` is empty and `diagnostics` says why. When the program fails to
// load, it is the other way round: the failure is in `record` and `diagnostics` is empty.
val score_call(const std::string& program, const std::string& output, bool is_assembly) {
  const ScoreEnd end = score_output(program, output, is_assembly);
  val result = val::object();
  result.set("exit", end.exit_status);
  result.set("record", bytes_of(end.record));
  result.set("diagnostics", bytes_of(end.diagnostics));
  return result;
}

// A failed assembly comes back in the same shape as a run: exit status 1, nothing in `stdout`, and
// the assembler's diagnostics in `stderr`.
val run_call(const std::string& program, const std::string& input, bool is_assembly) {
  const ConsoleEnd end = run_console(program, input, is_assembly);
  val result = val::object();
  result.set("exit", end.exit_status);
  result.set("stdout", bytes_of(end.output));
  result.set("stderr", bytes_of(end.errors));
  return result;
}

// expected.txt as taskcheck's reader reads it: each check's words, expected
// exit status and content, or the reason the file cannot be read.
val task_file_call(const std::string& text) {
  const TaskFile file = taskcheck::parse_task_file(text);
  val result = val::object();
  result.set("error", file.error);
  val blocks = val::array();
  for (const Block& block : file.blocks) {
    val entry = val::object();
    entry.set("header", block.header);
    val words = val::array();
    for (const std::string& word : block.words) words.call<void>("push", word);
    entry.set("words", words);
    entry.set("exit", taskcheck::expected_exit(block));
    entry.set("content", bytes_of(taskcheck::joined_lines(block.lines)));
    // The page gets line numbers counted from 1, so a `first_line` of 0 is sent as 1.
    entry.set("line", static_cast<int>(block.first_line) + 1);
    blocks.call<void>("push", entry);
  }
  result.set("blocks", blocks);
  return result;
}

// One instance serves the page, so the program given to debugLoad is the one that later debugMove
// calls run, until another load succeeds.
Debugger debugger;

val debug_state() {
  const DebugState& s = debugger.state();
  val result = val::object();
  // A double holds any step count within the budget exactly and reaches JavaScript as a plain
  // number, which a 64-bit integer need not.
  result.set("steps", static_cast<double>(s.steps));
  result.set("instruction", s.next_instruction);
  result.set("line", debugger.line_of(s.next_instruction));
  result.set("ended", s.ended);
  result.set("output", bytes_of(s.output));
  val writes = val::array();
  for (const CellWrite& w : s.last_writes) writes.call<void>("push", w.address);
  result.set("written", writes);
  // Steps per source line: the profile.
  val profile = val::object();
  // Starts at 1 because instructions are numbered from 1. Before the first load the vector is
  // empty and the loop does not run.
  for (std::size_t n = 1; n < s.executed.size(); ++n) {
    if (s.executed[n] == 0) continue;
    const std::string line = std::to_string(debugger.line_of(static_cast<std::int32_t>(n)));
    const double before = profile[line].isUndefined() ? 0 : profile[line].as<double>();
    profile.set(line, before + static_cast<double>(s.executed[n]));
  }
  result.set("profile", profile);
  val cells = val::array();
  for (const NamedCells& named : debugger.map().cells) {
    val entry = val::object();
    entry.set("name", named.name);
    entry.set("address", named.address);
    // An array shows its first cells; the page needs no more to be read.
    constexpr std::int32_t kShownCells = 256;
    val values = val::array();
    for (std::int32_t i = 0; i < named.length && i < kShownCells; ++i)
      values.call<void>("push", debugger.cell(named.address + i));
    // The full length is sent even when the values are cut: an array of 1000 cells gives 256
    // values and length 1000.
    entry.set("length", named.length);
    entry.set("values", values);
    cells.call<void>("push", entry);
  }
  result.set("cells", cells);
  return result;
}

val debug_load(const std::string& source, const std::string& input, bool as_scorer) {
  std::string diagnostics;
  val result = val::object();
  // This call fills `diagnostics`, so it must come before the line that converts them. On failure
  // the debugger keeps the program it had.
  result.set("ok", debugger.load(source, input, as_scorer, diagnostics));
  result.set("diagnostics", bytes_of(diagnostics));
  return result;
}

// A move as the page asks for it: {after, step, instruction, lines, cell, value}.
val debug_move(val goal) {
  Goal g;
  // `after` is read without a test, so the page has to supply it; the other properties may be left
  // out. To stop with 6 steps done, it asks for {after: 0, step: 7}, since a run stops before the
  // step named.
  g.after_step = static_cast<std::int64_t>(goal["after"].as<double>());
  if (!goal["step"].isUndefined()) g.at_step = static_cast<std::int64_t>(goal["step"].as<double>());
  if (!goal["instruction"].isUndefined()) g.at_instruction = goal["instruction"].as<int>();
  if (!goal["lines"].isUndefined()) {
    const int count = goal["lines"]["length"].as<int>();
    for (int i = 0; i < count; ++i) g.at_lines.insert(goal["lines"][i].as<int>());
  }
  if (!goal["cell"].isUndefined()) {
    // A separate flag is needed because 0 is a possible cell and a possible value, so neither can
    // stand for "no condition". Once `cell` is given, `value` is required too.
    g.on_condition = true;
    g.condition_cell = goal["cell"].as<int>();
    g.condition_value = goal["value"].as<int>();
  }
  debugger.move(g);
  return debug_state();
}

}  // namespace

// These strings are the names JavaScript calls, so changing one changes the page's interface.
EMSCRIPTEN_BINDINGS(playground) {
  emscripten::function("assembleSource", &assemble_call);
  emscripten::function("lintSource", &lint_call);
  emscripten::function("scoreOutput", &score_call);
  emscripten::function("runProgram", &run_call);
  emscripten::function("taskFile", &task_file_call);
  emscripten::function("debugLoad", &debug_load);
  emscripten::function("debugMove", &debug_move);
}
