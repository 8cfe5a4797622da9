// The linter: what the machine will certainly fault on, judged from the
// constants of each instruction, and what no path from instruction 1 reaches.
#include <string>
#include <vector>

#include "assembly.h"
#include "instruction_rules.h"
#include "instruction_set.h"
#include "memory.h"

namespace {

bool is_jump_taken_always(const Instruction& i) {
  return i.opcode == If && i.operand[0].mode == Immediate && i.operand[0].value != 0;
}
bool is_jump_taken_never(const Instruction& i) {
  return i.opcode == If && i.operand[0].mode == Immediate && i.operand[0].value == 0;
}

std::string program_range(std::size_t size) {
  return size == 0 ? "-1 to halt" : "1 to " + std::to_string(size) + ", or -1 to halt";
}

// The operands an instruction evaluates: all of its slots, but the target of
// a jump that is never taken.
void lint_operands(const PlacedInstruction& p, std::size_t program_size, Diagnostics& diagnostics) {
  const Instruction& i = p.instruction;
  const MachineMnemonic& m = mnemonic_of(i.opcode);
  const int evaluated = is_jump_taken_never(i) ? 1 : m.operands;
  for (int slot = 0; slot < evaluated; ++slot) {
    const Operand& o = i.operand[slot];
    if (o.mode != Immediate) {
      if (!is_valid_address(o.value))
        diagnostics.warning(p.operand_at[slot], "address " + std::to_string(o.value) + " is outside memory (" +
                                                    memory_range() + "): this faults");
    } else if (slot == destination_slot(i.opcode)) {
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
  const std::size_t n = program.size();
  std::vector<bool> reached(n, false);
  std::vector<std::size_t> pending{0};
  reached[0] = true;
  auto visit = [&](std::size_t k) {
    if (k < n && !reached[k]) reached[k] = true, pending.push_back(k);
  };
  while (!pending.empty()) {
    const std::size_t k = pending.back();
    pending.pop_back();
    const Instruction& i = program[k].instruction;
    if (!is_jump_taken_always(i)) visit(k + 1);
    if (i.opcode != If || is_jump_taken_never(i)) continue;
    const Operand& target = i.operand[1];
    if (target.mode != Immediate) return std::vector<bool>(n, true);
    if (target.value >= 1) visit(static_cast<std::size_t>(target.value) - 1);
  }
  return reached;
}

void lint_flow(const std::vector<PlacedInstruction>& program, Diagnostics& diagnostics) {
  const std::vector<bool> reached = reachable(program);
  const std::size_t n = program.size();
  for (std::size_t k = 0; k < n;) {
    if (reached[k]) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < n && !reached[end]) ++end;
    diagnostics.warning(program[k].at, end - k == 1 ? "instruction " + std::to_string(k + 1) + " can never run"
                                                    : "instructions " + std::to_string(k + 1) + " to " +
                                                          std::to_string(end) + " can never run");
    k = end;
  }
  if (reached[n - 1] && !is_jump_taken_always(program[n - 1].instruction))
    diagnostics.warning(program[n - 1].at,
                        "the run can go on past the last instruction, which faults: end with 'halt' or a jump");
}

}  // namespace

void lint_program(const Assembly& assembly, Diagnostics& diagnostics) {
  const std::vector<PlacedInstruction>& program = assembly.program;
  if (is_empty_program(static_cast<std::int32_t>(program.size()))) {
    diagnostics.warning({}, "the program has no instructions: it faults at once");
    return;
  }
  for (const PlacedInstruction& p : program) lint_operands(p, program.size(), diagnostics);
  lint_flow(program, diagnostics);
}
