/*
 * Replays the loaded program from its start for each move and stops it with an exception. load()
 * keeps the machine text, source map and input; move() writes them to in-memory files, parses the
 * program and runs the reference loop under a Watcher. The Watcher fills the DebugState from the
 * loop's callbacks and throws Paused at the goal, leaving in `data` the memory that cell() then
 * reads.
 */
#include "debugger.h"

#include <emscripten.h>

#include <optional>

#include "assembler.h"
#include "console_io.h"
#include "in_process_check.h"
#include "kit_calls.h"
#include "memory.h"
#include "parser.h"
#include "program.h"
#include "reference_loop.h"
#include "running_machine.h"
#include "scorer_io.h"
#include "testlib.h"

namespace {

// Thrown before the step that the goal stops at.
struct Paused {};

// A run's progress goes to the page every this many steps.
constexpr std::int64_t kProgressSteps = 1 << 20;

class Watcher final : public StepObserver {
 public:
  Watcher(const Goal& goal, const Debugger& debugger, DebugState& state)
      : goal_(goal), debugger_(debugger), state_(state) {}

  void step_started(std::int32_t step, std::int32_t instruction) override {
    state_.steps = step - 1;
    state_.next_instruction = instruction;
    // Thrown before `last_writes` is cleared, so a pause at step 3 shows 2 steps done and the
    // writes of step 2. With 5 steps done the pending step is 6; `after_step` = 6 gets past a
    // breakpoint there, while 5 would stop at it again.
    if (step > goal_.after_step && stops_before(step, instruction)) throw Paused{};
    state_.last_writes.clear();
    ++state_.executed[instruction];
    if (step % kProgressSteps == 0) EM_ASM({ postMessage({progress : $0}); }, step);
  }
  void cell_written(std::int32_t address, std::int32_t value) override {
    state_.last_writes.push_back({address, value});
  }
  void output_written(IoKind kind, std::int32_t value) override {
    if (kind == IoKind::Char)
      state_.output += static_cast<char>(value);
    else
      state_.output += std::to_string(value);
  }
  // Called for a halt, a fault or a spent budget, but not for a pause, which leaves `ended` false.
  void run_ended(const RunOutcome& outcome) override {
    state_.steps = outcome.steps;
    state_.ended = true;
    state_.next_instruction = 0;
  }

 private:
  // Steps and instructions count from 1, so the goal's default zeros match nothing. The address
  // test must stay ahead of the read of `data`, since the cell number comes from the page.
  bool stops_before(std::int64_t step, std::int32_t instruction) const {
    return step == goal_.at_step || instruction == goal_.at_instruction ||
           goal_.at_lines.count(debugger_.line_of(instruction)) != 0 ||
           (goal_.on_condition && is_valid_address(goal_.condition_cell) &&
            data[goal_.condition_cell] == goal_.condition_value);
  }

  const Goal& goal_;
  const Debugger& debugger_;
  DebugState& state_;
};

// The library set up as the program judged would have it, its streams on
// the in-memory files.
void register_as_judged(bool as_scorer) {
  char name[] = "debugger", program[] = "program.txt", output[] = "output.txt", answer[] = "answer.txt",
       stdout_name[] = "stdout";
  if (as_scorer) {
    char* args[] = {name, program, output, answer, nullptr};
    registerTestlibCmd(4, args);
  } else {
    char* args[] = {name, program, stdout_name, nullptr};
    registerInteraction(3, args);
  }
}

}  // namespace

bool Debugger::load(const std::string& source, const std::string& input, bool as_scorer, std::string& diagnostics) {
  AssemblyResult result = assemble("source.asm", source, true);
  diagnostics = result.diagnostics;
  // Returning before any member is assigned keeps the previous program usable.
  if (!result.ok) return false;
  machine_text_ = std::move(result.machine_text);
  map_ = std::move(result.map);
  input_ = input;
  as_scorer_ = as_scorer;
  // Parses the new program and stops before its first step, so memory and state can be shown with
  // nothing executed.
  move(Goal{.at_step = 1});
  return true;
}

void Debugger::move(const Goal& goal) {
  state_ = DebugState{};
  state_.executed.assign(kMaxInstructions + 1, 0);
  put_file("program.txt", machine_text_);
  put_file("output.txt", input_);
  put_file("answer.txt", "");
  if (!as_scorer_) redirect_console(input_);
  reset_judging_state();
  Watcher watcher(goal, *this, state_);
  try {
    // Paused is no verdict: it passes through this call to the catch below, leaving the state as
    // the Watcher last set it.
    const std::optional<Verdict> verdict = verdict_raised_by([&] {
      register_as_judged(as_scorer_);
      read_program();
      if (as_scorer_) {
        ScorerIo io;
        run_reference(io, watcher);
      } else {
        ConsoleIo io;
        run_reference(io, watcher);
      }
    });
    // A verdict inside a step (input rejected) ends the run there.
    if (verdict) {
      // `steps` keeps the value set when the step began, so a step whose input was rejected is not
      // counted. A program text the parser rejects also ends here, with 0 steps.
      state_.ended = true;
      state_.next_instruction = 0;
    }
  } catch (const Paused&) {
  }
}

int Debugger::line_of(std::int32_t instruction) const {
  const SourcePlace* place = place_of(map_, instruction);
  return place != nullptr ? place->line : 0;
}

std::int32_t Debugger::cell(std::int32_t address) const { return is_valid_address(address) ? data[address] : 0; }
