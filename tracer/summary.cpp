#include "summary.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "describe.h"
#include "instruction_set.h"
#include "interpreter.h"
#include "memory.h"
#include "program.h"
#include "program_source.h"
#include "run_record.h"
#include "scorer_io.h"
#include "step_trace.h"

RunRecord run_record;

namespace {

RunAs judged_as = RunAs::run;
bool score_line_due = false;

constexpr std::size_t kMostExecuted = 10;
constexpr std::size_t kStateCells = 64;

std::string memory_range() { return "outside memory 0.." + std::to_string(kLastAddress); }

// "operand 2, $ 3" or, with a named cell, "operand 2, $ 3 (total)".
std::string operand_text(std::int32_t instruction, int slot) {
  const Operand& operand = code[instruction].operand[slot];
  const std::string written = std::string(1, kModeSymbols[operand.mode]) + " ";
  const std::string value = operand.mode == Immediate ? std::to_string(operand.value) : cell_text(operand.value);
  return "operand " + std::to_string(slot + 1) + ", " + written + value;
}

std::string why_faulted(const RunOutcome& outcome) {
  const FaultInfo& f = outcome.fault;
  switch (f.kind) {
    case FaultKind::EmptyProgram:
      return "the program has no instructions";
    case FaultKind::BadAddress:
      if (f.pointer_cell >= 0)
        return operand_text(outcome.instruction, f.slot) + ": cell " + cell_text(f.pointer_cell) + " holds " +
               std::to_string(f.address) + ", an address " + memory_range();
      return operand_text(outcome.instruction, f.slot) + ": address " + std::to_string(f.address) + " is " +
             memory_range();
    case FaultKind::ImmediateDestination:
      return operand_text(outcome.instruction, f.slot) + ", is a destination: a constant cannot be written";
    case FaultKind::ZeroDivisor:
      return operand_text(outcome.instruction, 1) + ": the divisor is 0";
    case FaultKind::JumpOutside:
      return operand_text(outcome.instruction, 1) + ": jump to " + std::to_string(f.address) +
             ", outside the program 1.." + std::to_string(code_l) + " (-1 halts)";
    case FaultKind::PastLastInstruction:
      return "ran past the last instruction: a program ends by a jump to -1";
    case FaultKind::UnknownOpcode:
      return "unknown opcode " + std::to_string(code[outcome.instruction].opcode);
    case FaultKind::UnknownMode:
      return "operand " + std::to_string(f.slot + 1) + ": unknown addressing mode " +
             std::to_string(code[outcome.instruction].operand[f.slot].mode);
  }
  return "unknown";
}

const char* outcome_word(const Verdict* verdict) {
  if (run_record.stopped) return "stopped";
  if (run_record.ended) {
    switch (run_record.outcome.end) {
      case RunEnd::Halt:
        return "halted";
      case RunEnd::Fault:
        return "fault";
      case RunEnd::BudgetExhausted:
        return "budget exhausted";
    }
  }
  if (verdict != nullptr && verdict->result == _fail) return "program rejected";
  return "input rejected";
}

void print_instruction(const char* key, std::int32_t number) {
  std::fprintf(stderr, "%s: %s: %s\n", key, instruction_place(number).c_str(), instruction_text(number).c_str());
  const std::string line = source_line_of(number);
  const std::size_t text = line.find_first_not_of(" \t");
  if (text != std::string::npos) std::fprintf(stderr, "source: %s\n", line.c_str() + text);
}

void print_most_executed() {
  std::vector<std::int32_t> order;
  for (std::int32_t n = 1; n < static_cast<std::int32_t>(run_record.executed.size()); ++n)
    if (run_record.executed[n] != 0) order.push_back(n);
  const std::size_t shown = std::min(order.size(), kMostExecuted);
  std::partial_sort(order.begin(), order.begin() + shown, order.end(), [](std::int32_t a, std::int32_t b) {
    const std::uint64_t ca = run_record.executed[a], cb = run_record.executed[b];
    return ca != cb ? ca > cb : a < b;
  });
  std::fprintf(stderr, "most executed:\n");
  for (std::size_t i = 0; i < shown; ++i) {
    const std::int32_t n = order[i];
    std::fprintf(stderr, "%10llu  %s: %s\n", static_cast<unsigned long long>(run_record.executed[n]),
                 instruction_place(n).c_str(), instruction_text(n).c_str());
  }
}

void print_state() {
  for (const NamedCells& c : source_map.cells) {
    std::fprintf(stderr, "cell %s (%d):", c.name.c_str(), c.address);
    const std::int64_t shown = std::min<std::int64_t>(c.length, kStateCells);
    for (std::int64_t i = 0; i < shown; ++i) {
      const std::int64_t address = std::int64_t{c.address} + i;
      if (address < 0 || address > kLastAddress) break;
      std::fprintf(stderr, " %d", data[address]);
    }
    std::fprintf(stderr, shown < c.length ? " ...\n" : "\n");
  }
  std::size_t nonzero = 0;
  std::string listed;
  for (std::uint32_t address = 0; address <= kLastAddress; ++address) {
    if (data[address] == 0) continue;
    if (++nonzero > kStateCells) continue;
    char cell[32];
    std::snprintf(cell, sizeof cell, " %u=%d", address, data[address]);
    listed += cell;
  }
  std::fprintf(stderr, "non-zero cells: %zu%s%s\n", nonzero, nonzero ? ":" : "", listed.c_str());
  if (nonzero > kStateCells) std::fprintf(stderr, "(the first %zu shown)\n", kStateCells);
}

void print_summary(const Verdict* verdict) {
  explain_cut_run();
  std::fflush(stdout);
  std::fprintf(stderr, "outcome: %s\n", outcome_word(verdict));
  std::fprintf(stderr, "steps: %d of %d\n", run_record.steps, kStepBudget);
  if (run_record.stopped) {
    print_instruction("stopped before", run_record.instruction);
    print_state();
  } else if (!run_record.ended) {
    // A verdict in the middle of a step: the instruction that read the input.
    if (run_record.steps != 0) print_instruction("instruction", run_record.instruction);
  } else if (run_record.outcome.end == RunEnd::Fault) {
    if (run_record.outcome.instruction != 0) print_instruction("instruction", run_record.outcome.instruction);
    std::fprintf(stderr, "why: %s\n", why_faulted(run_record.outcome).c_str());
  } else if (run_record.outcome.end == RunEnd::BudgetExhausted) {
    print_most_executed();
  }
  if (judged_as == RunAs::scorer && run_record.ended && run_record.outcome.end == RunEnd::Halt)
    std::fprintf(stderr, "ok lines: %d\n", pout.ok_lines());
}

[[noreturn]] void end_process(int status) {
  remove_temporary_program();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace

void set_judged_as(RunAs mode) { judged_as = mode; }
void expect_score_line() { score_line_due = true; }

void finish_with_verdict(const Verdict& verdict) {
  print_summary(&verdict);
  // The message is written whole: a token in it may hold any byte, NUL included.
  const std::string line = std::string("message: ") + verdict_prefix(verdict.result) + verdict.message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (judged_as == RunAs::scorer && score_line_due) std::fprintf(stderr, "score: %d\n", score);
  end_process(verdict_exit_code(verdict.result));
}

void finish_with_halt() {
  print_summary(nullptr);
  end_process(0);
}

void finish_stopped() {
  run_record.stopped = true;
  print_summary(nullptr);
  end_process(0);
}
