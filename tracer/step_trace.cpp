// A trace line grows as the step runs: the instruction when it starts, then
// each operand read, input, output and cell written, in the order the machine
// does them. So a step cut short by a fault or a verdict still shows how far
// it got.
#include "step_trace.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "describe.h"
#include "memory.h"
#include "program.h"
#include "reference_loop.h"

namespace {

// Thrown by the observer when the run reaches the instruction to stop at.
struct StopReached {};

// Counts every step for the summary; traces the steps the settings ask for.
class StepTracer final : public StepObserver {
 public:
  StepTracer(const TraceSettings& settings, const SourceView& view, RunRecord& record)
      : settings_(settings), view_(view), record_(record) {
    if (settings.stop) stop_.emplace(*settings.stop);
    record_.executed.assign(code_l + 1, 0);
    if (!settings.trace) return;
    heads_.resize(code_l + 1);
    for (std::int32_t n = 1; n <= code_l; ++n)
      heads_[n] = " instr " + instruction_place(view, n) + ": " + instruction_text(n);
  }

  void step_started(std::int32_t step, std::int32_t instruction) override {
    end_line();
    record_.steps = step;
    record_.instruction = instruction;
    ++record_.executed[instruction];
    if (stop_ && stop_->before_step(instruction, data)) {
      // The step has not run: it is not counted as executed.
      record_.steps = step - 1;
      --record_.executed[instruction];
      throw StopReached{};
    }
    if (!settings_.trace || traced_ >= settings_.limit) return;
    if (instruction < settings_.first || instruction > settings_.last) return;
    ++traced_;
    line_open_ = true;
    // Nothing else reads the input before this step's getc does.
    if (settings_.next_input_byte != nullptr && code[instruction].opcode == GetChar)
      input_byte_ = settings_.next_input_byte();
    line_ = "step ";
    append_number(step);
    line_ += heads_[instruction];
  }

  void operand_read(const OperandRead& read) override {
    if (!line_open_) return;
    switch (read.mode) {
      case Immediate:
        line_ += " | @";
        break;
      case Direct:
        line_ += " | $";
        append_cell(read.address);
        line_ += '=';
        break;
      default:
        line_ += " | #";
        append_cell(read.pointer_cell);
        line_ += "->";
        append_cell(read.address);
        line_ += '=';
    }
    append_number(read.value);
  }

  void cell_written(std::int32_t address, std::int32_t value) override {
    if (!line_open_) return;
    line_ += " | [";
    append_cell(address);
    line_ += "]:=";
    append_number(value);
  }

  void input_read(IoKind kind, std::int32_t value) override {
    if (!line_open_) return;
    line_ += " | in ";
    append_value(kind, value);
    if (kind != IoKind::Char || settings_.next_input_byte == nullptr) return;
    if (input_byte_ < 0)
      line_ += " (end of input)";
    else if (input_byte_ == 255)
      line_ += " (byte 255)";
  }

  void output_written(IoKind kind, std::int32_t value) override {
    if (!line_open_) return;
    line_ += " | out ";
    // putc writes the low 8 bits: the byte, as getc would read it back.
    append_value(kind, kind == IoKind::Char ? static_cast<signed char>(value) : value);
  }

  void run_ended(const RunOutcome&) override { end_line(); }

  // A stop that the run ended without, into the record.
  void record_stop_not_reached() {
    if (stop_ && !record_.stopped)
      record_.stop_not_reached = stop_->not_reached(instruction_place(view_, settings_.stop->instruction));
  }

  void end_line() {
    if (!line_open_) return;
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), stderr);
    line_open_ = false;
  }

 private:
  void append_number(std::int32_t n) {
    char digits[16];
    line_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  }

  // "12" or "12(total)".
  void append_cell(std::int32_t address) {
    append_number(address);
    if (view_.map.cells.empty()) return;
    const std::string name = cell_name_at(view_, address);
    if (!name.empty()) line_ += "(" + name + ")";
  }

  // A byte read or written is shown as itself too when printable: "65 'A'".
  void append_value(IoKind kind, std::int32_t value) {
    append_number(value);
    if (kind != IoKind::Char || value <= 32 || value >= 127) return;
    line_ += " '";
    line_ += static_cast<char>(value);
    line_ += '\'';
  }

  const TraceSettings& settings_;
  const SourceView& view_;
  RunRecord& record_;
  std::optional<StopWatch> stop_;
  std::vector<std::string> heads_;  // heads_[n]: how a trace line of instruction n begins
  std::uint64_t traced_ = 0;
  int input_byte_ = 0;  // the input's byte that the traced step's getc reads
  // The line of the step running, written out when the step is over.
  std::string line_;
  bool line_open_ = false;
};

// An untraced run keeps the values the machine read, for a second run that
// learns what the first could not tell without an observer.
class InputKeepingIo final : public MachineIo {
 public:
  explicit InputKeepingIo(MachineIo& io) : io_(io) {}
  char read_char() override {
    const char c = io_.read_char();
    inputs.push_back(c);
    return c;
  }
  std::int32_t read_int() override {
    const std::int32_t n = io_.read_int();
    inputs.push_back(n);
    return n;
  }
  void write_char(char c) override { io_.write_char(c); }
  void write_int(std::int32_t n) override { io_.write_int(n); }

  std::vector<std::int32_t> inputs;

 private:
  MachineIo& io_;
};

// The read that the first run could not complete: its input was rejected.
struct InputRejected {};

class ReplayIo final : public MachineIo {
 public:
  explicit ReplayIo(const std::vector<std::int32_t>& inputs) : inputs_(inputs) {}
  char read_char() override { return static_cast<char>(next()); }
  std::int32_t read_int() override { return next(); }
  void write_char(char) override {}
  void write_int(std::int32_t) override {}

 private:
  std::int32_t next() {
    if (next_ == inputs_.size()) throw InputRejected{};
    return inputs_[next_++];
  }
  const std::vector<std::int32_t>& inputs_;
  std::size_t next_ = 0;
};

// Runs the program again from a fresh memory, counting its steps.
void replay(const std::vector<std::int32_t>& inputs, const SourceView& view, RunRecord& record) {
  clear_memory();
  const TraceSettings counting;
  StepTracer counter(counting, view, record);
  ReplayIo io(inputs);
  run_reference(io, counter);
}

// Sets run.complete_cut_record for as long as the loop runs, however it ends.
class CutRecordHook {
 public:
  CutRecordHook(TraceRun& run, std::function<void()> complete) : run_(run) {
    run_.complete_cut_record = std::move(complete);
  }
  CutRecordHook(const CutRecordHook&) = delete;
  CutRecordHook& operator=(const CutRecordHook&) = delete;
  ~CutRecordHook() { run_.complete_cut_record = nullptr; }

 private:
  TraceRun& run_;
};

void untraced_run(TraceRun& run, MachineIo& io) {
  RunRecord& record = run.record;
  InputKeepingIo keeping(io);
  {
    const CutRecordHook hook(run, [&] {
      try {
        replay(keeping.inputs, run.view, record);
      } catch (const InputRejected&) {
        // The observer has seen the step that read it.
      }
    });
    record.outcome = run_reference(keeping);
  }
  record.ended = true;
  record.steps = record.outcome.steps;
  record.instruction = record.outcome.instruction;
  if (record.outcome.end == RunEnd::BudgetExhausted) replay(keeping.inputs, run.view, record);
}

void observed_run(TraceRun& run, MachineIo& io, const TraceSettings& settings) {
  StepTracer tracer(settings, run.view, run.record);
  const CutRecordHook hook(run, [&] {
    tracer.end_line();
    tracer.record_stop_not_reached();
  });
  try {
    run.record.outcome = run_reference(io, tracer);
    run.record.ended = true;
  } catch (const StopReached&) {
    run.record.stopped = true;
  }
  tracer.record_stop_not_reached();
}

}  // namespace

void traced_run(TraceRun& run, MachineIo& io, const TraceSettings& settings) {
  if (!settings.trace && !settings.stop)
    untraced_run(run, io);
  else
    observed_run(run, io, settings);
}
