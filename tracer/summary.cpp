/*
 * Turns the record of a run into lines of text, appended to one buffer in the order they are read.
 * The outcome and the step count come first. What follows depends on the ending: a stopped run
 * shows its instruction and the memory, a fault its reason, an exhausted budget the instructions
 * that ran most. The record is only read, but instructions are looked up again in the loaded
 * program, which must still be the one that ran.
 */
#include "summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "fast_loop.h"
#include "instruction_set.h"
#include "memory.h"
#include "program.h"
#include "shown_bytes.h"

namespace {

constexpr std::size_t kMostExecuted = 10;
constexpr std::size_t kStateCells = 64;

// The summary as it grows, with printf's formats.
class Text {
 public:
  // The format is argument 2 because the hidden `this` counts as argument 1.
  [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof line) {
      text_.append(line, static_cast<std::size_t>(n));
      return;
    }
    // vsnprintf returned the full length without the terminator: for n = 300 the buffer takes 301
    // bytes and 300 are appended. The arguments were consumed by the first pass, so they are
    // started again.
    std::string long_line(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(long_line.data(), long_line.size(), format, args);
    va_end(args);
    text_.append(long_line, 0, static_cast<std::size_t>(n));
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// An address that no cell has, as the summary says it.
std::string outside_memory() { return "outside memory 0.." + std::to_string(kLastAddress); }

// "operand 2, $ 3" or, with a named cell, "operand 2, $ 3 (total)".
std::string operand_text(const SourceView& view, std::int32_t instruction, int slot) {
  // Slots count from 0 in the code and from 1 in the text: slot 1 is "operand 2".
  const Operand& operand = code[instruction].operand[slot];
  const std::string written = std::string(1, kModeSymbols[operand.mode]) + " ";
  const std::string value = operand.mode == Immediate ? std::to_string(operand.value) : cell_text(view, operand.value);
  return "operand " + std::to_string(slot + 1) + ", " + written + value;
}

// Reads the fault against the instruction in `outcome`. An empty program has none to look up, so
// its case touches no operand.
std::string why_faulted(const SourceView& view, const RunOutcome& outcome) {
  const FaultInfo& f = outcome.fault;
  switch (f.kind) {
    case FaultKind::EmptyProgram:
      return "the program has no instructions";
    case FaultKind::BadAddress:
      // A pointer cell of 0 or more means that the bad address was read from that cell, so both
      // are named: cell 7 holding -3 gives "holds -3". A negative one means that the address stood
      // in the operand itself.
      if (f.pointer_cell >= 0)
        return operand_text(view, outcome.instruction, f.slot) + ": cell " + cell_text(view, f.pointer_cell) +
               " holds " + std::to_string(f.address) + ", an address " + outside_memory();
      return operand_text(view, outcome.instruction, f.slot) + ": address " + std::to_string(f.address) + " is " +
             outside_memory();
    case FaultKind::ImmediateDestination:
      return operand_text(view, outcome.instruction, f.slot) + ", is a destination: a constant cannot be written";
    case FaultKind::ZeroDivisor:
      // The slot is fixed at 1, the second operand, without consulting f.slot.
      return operand_text(view, outcome.instruction, 1) + ": the divisor is 0";
    case FaultKind::JumpOutside:
      return operand_text(view, outcome.instruction, 1) + ": jump to " + std::to_string(f.address) +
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

const char* outcome_word(const RunRecord& record, const Verdict* verdict) {
  if (record.output_lost) return "output lost";
  // Tested before `ended`, since a stop leaves the loop by an exception: `ended` stays false and
  // `outcome` keeps its defaults.
  if (record.stopped) return "stopped";
  if (record.ended) {
    switch (record.outcome.end) {
      case RunEnd::Halt:
        return "halted";
      case RunEnd::Fault:
        return "fault";
      case RunEnd::BudgetExhausted:
        return "budget exhausted";
    }
  }
  // A failure outside the parse: the machine's input could not be read.
  if (verdict != nullptr && verdict->result == _fail)
    return record.reading_program ? "program rejected" : "unreadable input";
  return "input rejected";
}

void add_instruction(Text& out, const SourceView& view, const char* key, std::int32_t number) {
  out.add("%s: %s: %s\n", key, instruction_place(view, number).c_str(), instruction_text(number).c_str());
  const std::string line = source_line_of(view, number);
  // A blank or missing source line has no such character and prints nothing; otherwise the
  // indentation is dropped.
  const std::size_t text = line.find_first_not_of(" \t");
  if (text != std::string::npos) out.add("source: %s\n", line.c_str() + text);
}

// Ranks instructions by how often they ran, leaving out those that never did. Equal counts go by
// instruction number, so the list is the same each time: counts 5, 9, 5 for instructions 1, 2, 3
// list as 2, 1, 3.
void add_most_executed(Text& out, const SourceView& view, const RunRecord& record) {
  std::vector<std::int32_t> order;
  // Instructions are numbered from 1; entry 0 only pads the vector.
  for (std::int32_t n = 1; n < static_cast<std::int32_t>(record.executed.size()); ++n)
    if (record.executed[n] != 0) order.push_back(n);
  const std::size_t shown = std::min(order.size(), kMostExecuted);
  std::partial_sort(order.begin(), order.begin() + shown, order.end(), [&](std::int32_t a, std::int32_t b) {
    const std::uint64_t ca = record.executed[a], cb = record.executed[b];
    return ca != cb ? ca > cb : a < b;
  });
  out.add("most executed:\n");
  for (std::size_t i = 0; i < shown; ++i) {
    const std::int32_t n = order[i];
    out.add("%10llu  %s: %s\n", static_cast<unsigned long long>(record.executed[n]), instruction_place(view, n).c_str(),
            instruction_text(n).c_str());
  }
}

void add_state(Text& out, const SourceView& view, std::span<const std::int32_t> memory) {
  const std::int64_t cells = static_cast<std::int64_t>(memory.size());
  for (const NamedCells& c : view.map.cells) {
    out.add("cell %s (%d):", c.name.c_str(), c.address);
    const std::int64_t shown = std::min<std::int64_t>(c.length, kStateCells);
    std::int64_t listed = 0;
    for (; listed < shown; ++listed) {
      // Added in 64 bits, so that an address near the 32-bit limit cannot overflow before it is
      // compared with the memory's size.
      const std::int64_t address = std::int64_t{c.address} + listed;
      if (address < 0 || address >= cells) break;
      out.add(" %d", memory[address]);
    }
    // An array shown whole, of printable bytes: a string the program keeps.
    const std::string text = c.length > 1 && listed == c.length
                                 ? quoted_cell_text(memory.data() + c.address, static_cast<std::size_t>(listed))
                                 : std::string();
    if (!text.empty()) out.add(" %s", text.c_str());
    // The dots mark an array cut by the limit: one of 100 cells shows 64 values and then " ...".
    out.add(shown < c.length ? " ...\n" : "\n");
  }
  std::size_t nonzero = 0;
  std::string listed;
  for (std::size_t address = 0; address < memory.size(); ++address) {
    if (memory[address] == 0) continue;
    // Counting goes on after the listing is full, so the total stays true: 70 non-zero cells print
    // as 70, with the first 64 listed.
    if (++nonzero > kStateCells) continue;
    char cell[32];
    std::snprintf(cell, sizeof cell, " %zu=%d", address, memory[address]);
    listed += cell;
  }
  out.add("non-zero cells: %zu%s%s\n", nonzero, nonzero ? ":" : "", listed.c_str());
  if (nonzero > kStateCells) out.add("(the first %zu shown)\n", kStateCells);
}

}  // namespace

std::string summary_text(const RunRecord& record, const SourceView& view, const Verdict* verdict,
                         std::span<const std::int32_t> memory) {
  Text out;
  out.add("outcome: %s\n", outcome_word(record, verdict));
  out.add("steps: %d of %d\n", record.steps, kStepBudget);
  if (!record.stop_not_reached.empty()) out.add("stop-at: %s\n", record.stop_not_reached.c_str());
  if (record.stopped) {
    add_instruction(out, view, "stopped before", record.instruction);
    add_state(out, view, memory);
  } else if (!record.ended) {
    // A verdict in the middle of a step: the instruction that read the input.
    if (record.steps != 0) add_instruction(out, view, "instruction", record.instruction);
  } else if (record.outcome.end == RunEnd::Fault) {
    // Instruction 0 stands for no instruction, and then only the reason is printed.
    if (record.outcome.instruction != 0) add_instruction(out, view, "instruction", record.outcome.instruction);
    out.add("why: %s\n", why_faulted(view, record.outcome).c_str());
  } else if (record.outcome.end == RunEnd::BudgetExhausted) {
    // Needs record.executed filled; for an untraced run the counts come from the replay made after
    // the budget ran out.
    add_most_executed(out, view, record);
  }
  // A run that faulted, was stopped or was cut short leaves the count out, even when one was
  // recorded.
  if (record.ok_lines && record.ended && record.outcome.end == RunEnd::Halt)
    out.add("ok lines: %d\n", *record.ok_lines);
  return out.take();
}
