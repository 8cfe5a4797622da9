// The linter: what the machine will certainly fault on, judged from the
// constants of each instruction, and what no path from instruction 1 reaches;
// and where a name is used as what it is not: a label as a cell, a cell as a
// jump target.
#include <string>
#include <unordered_set>
#include <vector>

#include "assembly.h"
#include "instruction_rules.h"
#include "instruction_set.h"
#include "memory.h"

namespace {

// A constant condition settles the jump before the run: 'if @ 1 @ 5' is always taken, 'if @ 0 @ 5'
// never. A condition read from a cell makes both this and is_jump_taken_never false, so both ways
// are then considered.
bool is_jump_taken_always(const Instruction& i) {
  return i.opcode == If && i.operand[0].mode == Immediate && i.operand[0].value != 0;
}
bool is_jump_taken_never(const Instruction& i) {
  return i.opcode == If && i.operand[0].mode == Immediate && i.operand[0].value == 0;
}

// The targets a jump may have, for the message only; with no instructions, -1 is the one left.
std::string program_range(std::size_t size) {
  return size == 0 ? "-1 to halt" : "1 to " + std::to_string(size) + ", or -1 to halt";
}

std::string mode_text(std::int32_t mode) { return std::string("'") + kModeSymbols[mode] + "'"; }

bool is_jump_target(const Instruction& i, int slot) { return i.opcode == If && slot == 1; }

// A label where a cell is due, and a cell where an instruction number is due.
void lint_names(const PlacedInstruction& p, int evaluated, Diagnostics& diagnostics) {
  const Instruction& i = p.instruction;
  // Slots from `evaluated` on are not looked at: they are unused by the instruction or belong to a
  // jump that is never taken.
  for (int slot = 0; slot < evaluated; ++slot) {
    const OperandName& named = p.named[slot];
    const Operand& o = i.operand[slot];
    const std::string number = std::to_string(o.value);
    // With label L at instruction 7, '$ L' reads cell 7 instead of meaning instruction 7, which is
    // why the message gives the same number twice.
    if (named.kind == NameKind::Label && o.mode != Immediate) {
      diagnostics.warning(named.at, quoted(named.name) + " is a label, but " + mode_text(o.mode) +
                                        " uses it as a cell: this is cell " + number + ", not instruction " + number +
                                        (is_jump_target(i, slot) ? "; to jump to the label, write '@'" : ""));
    } else if ((named.kind == NameKind::Cell || named.kind == NameKind::Array) && o.mode == Immediate &&
               is_jump_target(i, slot)) {
      diagnostics.warning(named.at, quoted(named.name) +
                                        (named.kind == NameKind::Cell ? " is a cell" : " is an array") +
                                        ", but '@' makes it the jump target: this jumps to instruction " + number +
                                        ", its address; to jump to the number it holds, write '$'");
    }
  }
}

// The cells that some instruction names as its destination. A write through
// a pointer ('#') is not followed.
std::unordered_set<std::int32_t> cells_written(const std::vector<PlacedInstruction>& program) {
  std::unordered_set<std::int32_t> written;
  for (const PlacedInstruction& p : program) {
    // The slot is -1 for putc, puti and if, which write no cell, so the test for slot >= 0 must
    // come before the operand is indexed.
    const int slot = mnemonic_of(p.instruction.opcode).destination_slot;
    if (slot >= 0 && p.instruction.operand[slot].mode == Direct) written.insert(p.instruction.operand[slot].value);
  }
  return written;
}

// A jump that can run, through a cell that nothing writes, goes to 0, the
// cell's value at start, and faults.
void lint_jumps_through_cells(const std::vector<PlacedInstruction>& program, const std::vector<bool>& reached,
                              Diagnostics& diagnostics) {
  const std::unordered_set<std::int32_t> written = cells_written(program);
  for (std::size_t k = 0; k < program.size(); ++k) {
    const PlacedInstruction& p = program[k];
    // A jump that no path reaches draws no warning here; lint_flow reports it as unable to run.
    if (!reached[k]) continue;
    const Operand& target = p.instruction.operand[1];
    if (p.instruction.opcode != If || is_jump_taken_never(p.instruction) || target.mode != Direct) continue;
    // An address outside memory is already reported by lint_operands, so one operand does not get
    // two warnings.
    if (!is_valid_address(target.value) || written.count(target.value) != 0) continue;
    const OperandName& named = p.named[1];
    // Only a plain cell is called by its name. For an array the address may lie some way past the
    // start, as in 'A+2', so the number alone is shown.
    const std::string cell = named.kind == NameKind::Cell
                                 ? "cell " + quoted(named.name) + " (" + std::to_string(target.value) + ")"
                                 : "cell " + std::to_string(target.value);
    diagnostics.warning(p.operand_at[1], "the jump target is read from " + cell +
                                             ", which no instruction writes: it holds 0, and a jump to 0 faults");
  }
}

// The operands an instruction evaluates: all of its slots, but the target of
// a jump that is never taken.
void lint_operands(const PlacedInstruction& p, std::size_t program_size, Diagnostics& diagnostics) {
  const Instruction& i = p.instruction;
  const MachineMnemonic& m = mnemonic_of(i.opcode);
  // For 'if @ 0 @ 99' this is 1: the condition is checked, and the target 99 is left alone even in
  // a program of ten instructions.
  const int evaluated = is_jump_taken_never(i) ? 1 : m.operands;
  lint_names(p, evaluated, diagnostics);
  for (int slot = 0; slot < evaluated; ++slot) {
    const Operand& o = i.operand[slot];
    if (o.mode != Immediate) {
      if (!is_valid_address(o.value))
        diagnostics.warning(p.operand_at[slot], "address " + std::to_string(o.value) + " is outside memory (" +
                                                    memory_span() + "): this faults");
    } else if (slot == destination_slot(i.opcode)) {
      // This test comes before the divisor test and relies on the mode being Immediate, which the
      // first branch has established. Slot 1 means the target for 'if' and the divisor for '/', so
      // the opcode has to be looked at as well.
      diagnostics.warning(p.operand_at[slot], "the destination is a constant ('@'): writing it faults");
    } else if (i.opcode == If && slot == 1 && jump_faults(o.value, static_cast<std::int32_t>(program_size))) {
      diagnostics.warning(p.operand_at[slot], "jump target " + std::to_string(o.value) + " is outside the program (" +
                                                  program_range(program_size) + "): this jump faults");
    } else if (slot == 1 && divides_by_zero(i.opcode, o.value)) {
      diagnostics.warning(p.operand_at[slot], "the divisor is the constant 0: this division faults");
    }
  }
}

// Instruction k (0-based) reachable from instruction 1, every one once a
// reachable jump takes its target from memory.
std::vector<bool> reachable(const std::vector<PlacedInstruction>& program) {
  // A worklist search: `pending` holds indexes that are marked but whose successors are still to
  // be visited. The program must not be empty, since index 0 is marked without a test;
  // lint_program returns early in that case.
  const std::size_t n = program.size();
  std::vector<bool> reached(n, false);
  std::vector<std::size_t> pending{0};
  reached[0] = true;
  auto visit = [&](std::size_t k) {
    // Marking before pushing puts each index on the list at most once, so loops in the program end
    // the search. The test against n drops both a fall past the last instruction and a target
    // beyond it.
    if (k < n && !reached[k]) reached[k] = true, pending.push_back(k);
  };
  while (!pending.empty()) {
    const std::size_t k = pending.back();
    pending.pop_back();
    const Instruction& i = program[k].instruction;
    // A conditional jump has two successors: the next instruction here and its target below.
    if (!is_jump_taken_always(i)) visit(k + 1);
    if (i.opcode != If || is_jump_taken_never(i)) continue;
    const Operand& target = i.operand[1];
    // The cell's value is not known before the run, so the jump might land anywhere. Marking
    // everything reached avoids calling code dead that may run.
    if (target.mode != Immediate) return std::vector<bool>(n, true);
    // Targets count from 1 and indexes from 0, so target 5 visits index 4. Halt (-1) and 0 lead to
    // no instruction, and the test keeps them from wrapping round in the unsigned cast.
    if (target.value >= 1) visit(static_cast<std::size_t>(target.value) - 1);
  }
  return reached;
}

void lint_flow(const std::vector<PlacedInstruction>& program, const std::vector<bool>& reached,
               Diagnostics& diagnostics) {
  const std::size_t n = program.size();
  for (std::size_t k = 0; k < n;) {
    if (reached[k]) {
      ++k;
      continue;
    }
    // Neighbouring dead instructions share one warning. `end` is the index after the run, which is
    // also the 1-based number of its last instruction: k = 3 and end = 6 give "instructions 4 to
    // 6".
    std::size_t end = k;
    while (end < n && !reached[end]) ++end;
    diagnostics.warning(program[k].at, end - k == 1 ? "instruction " + std::to_string(k + 1) + " can never run"
                                                    : "instructions " + std::to_string(k + 1) + " to " +
                                                          std::to_string(end) + " can never run");
    k = end;
  }
  // A constant jump that is always taken is the one ending accepted here, 'if @ 1 @ -1' for
  // example. Reading index n - 1 needs at least one instruction.
  if (reached[n - 1] && !is_jump_taken_always(program[n - 1].instruction))
    diagnostics.warning(program[n - 1].at,
                        "the run can go on past the last instruction, which faults: end with 'halt' or a jump");
}

}  // namespace

// The operands of every instruction are checked, even of those that cannot run, while the check of
// jumps through cells and the flow check share one reachability result.
void lint_program(const Assembly& assembly, Diagnostics& diagnostics) {
  const std::vector<PlacedInstruction>& program = assembly.program;
  // The return is needed as well as the warning: reachable and lint_flow index the first and the
  // last instruction without asking whether there is one.
  if (is_empty_program(static_cast<std::int32_t>(program.size()))) {
    diagnostics.warning({}, "the program has no instructions: it faults at once");
    return;
  }
  for (const PlacedInstruction& p : program) lint_operands(p, program.size(), diagnostics);
  const std::vector<bool> reached = reachable(program);
  lint_jumps_through_cells(program, reached, diagnostics);
  lint_flow(program, reached, diagnostics);
}
