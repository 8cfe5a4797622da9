// Each rule of the machine written once and in order: input is taken first,
// then sources are evaluated from slot 1 on, then the destination is located;
// output follows its source, and a jump target is evaluated only when taken.
// A fault is thrown from where it is found and caught by the loop.
#include "reference_loop.h"

#include "arithmetic.h"
#include "instruction_rules.h"
#include "program.h"

namespace {

[[noreturn]] void fault(FaultKind kind, int slot = -1, std::int32_t address = 0, std::int32_t pointer_cell = -1) {
  throw FaultInfo{kind, slot, address, pointer_cell};
}

struct NoObserver {
  void step_started(std::int32_t, std::int32_t) {}
  void operand_read(const OperandRead&) {}
  void cell_written(std::int32_t, std::int32_t) {}
  void input_read(IoKind, std::int32_t) {}
  void output_written(IoKind, std::int32_t) {}
  void run_ended(const RunOutcome&) {}
};

// With NoObserver the callbacks are empty non-virtual members; with StepObserver the same loop
// body makes virtual calls. An observer therefore needs the same member names but no common base.
template <class Observer>
class ReferenceLoop {
 public:
  ReferenceLoop(MachineIo& io, Observer& observer) : io_(io), observer_(observer) {}

  RunOutcome run() {
    RunOutcome outcome{RunEnd::Halt, 0, 0, {FaultKind::EmptyProgram}};
    try {
      if (is_empty_program(code_l)) fault(FaultKind::EmptyProgram);
      for (std::int32_t next = 1; next != kHaltTarget;) {
        // Tested before the budget, so running off the end on the very last budgeted step is a
        // fault. A program of one `=` runs step 1, gets next = 2 > 1, and ends with steps and
        // instruction both 1.
        if (next > code_l) fault(FaultKind::PastLastInstruction);
        if (outcome.steps == step_budget) {
          outcome.end = RunEnd::BudgetExhausted;
          break;
        }
        // Number and step count are recorded before execution, so a step that faults is still
        // counted and named in the outcome.
        outcome.instruction = next;
        observer_.step_started(++outcome.steps, next);
        next = execute(code[next]) ? next + 1 : jump_target();
      }
    } catch (const FaultInfo& found) {
      outcome.end = RunEnd::Fault;
      outcome.fault = found;
    }
    // Reached for a halt, a fault and a spent budget alike. Only FaultInfo is caught above, so an
    // exception of another type thrown by a callback leaves run() without this call.
    observer_.run_ended(outcome);
    return outcome;
  }

 private:
  // Runs `instruction`; false when it is an `if` that jumps.
  bool execute(const Instruction& instruction) {
    instruction_ = &instruction;
    switch (instruction.opcode) {
      case Assign:
        store(value_of(1));
        return true;
      case GetChar:
        // The cast through signed char is the sign extension: byte 200 is stored as -56.
        store(input(IoKind::Char, static_cast<signed char>(io_.read_char())));
        return true;
      case PutChar:
        // The observer gets the full value and the narrowing comes after: 321 is reported as 321
        // and written as byte 65.
        io_.write_char(static_cast<char>(output(IoKind::Char, value_of(0))));
        return true;
      case GetInt:
        store(input(IoKind::Int, io_.read_int()));
        return true;
      case PutInt:
        io_.write_int(output(IoKind::Int, value_of(0)));
        return true;
      case If:
        return value_of(0) == 0;
      case Add:
      case Sub:
      case Mul:
      case Div:
      case Less:
      case Equal: {
        // Two statements fix the order of the reads. As arguments of one call they could be
        // evaluated in either order, changing which fault or callback comes first.
        const std::int32_t a = value_of(0);
        const std::int32_t b = value_of(1);
        store(binary(instruction.opcode, a, b));
        return true;
      }
    }
    fault(FaultKind::UnknownOpcode);
  }

  static std::int32_t binary(std::int32_t opcode, std::int32_t a, std::int32_t b) {
    switch (opcode) {
      case Add:
        return add(a, b);
      case Sub:
        return sub(a, b);
      case Mul:
        return mul(a, b);
      case Less:
        return less(a, b);
      case Equal:
        return equal(a, b);
    }
    // Only Div is left here. The test must precede divide(), and by now both operands have been
    // read but no destination looked up.
    if (divides_by_zero(opcode, b)) fault(FaultKind::ZeroDivisor);
    return divide(a, b);
  }

  // The target of the `if` just executed: -1 halts.
  std::int32_t jump_target() {
    // Relies on execute() having left `instruction_` at the `if`. A target of -1 is returned like
    // any other and ends the loop in run().
    const std::int32_t target = value_of(1);
    if (jump_faults(target, code_l)) fault(FaultKind::JumpOutside, 1, target);
    return target;
  }

  // The cell a Direct or Indirect operand names; sets `pointer_cell` for Indirect.
  std::int32_t address_of(int slot, std::int32_t& pointer_cell) {
    const Operand& operand = instruction_->operand[slot];
    pointer_cell = -1;
    if (operand.mode != Direct && operand.mode != Indirect) fault(FaultKind::UnknownMode, slot);
    if (!is_valid_address(operand.value)) fault(FaultKind::BadAddress, slot, operand.value);
    if (operand.mode == Direct) return operand.value;
    pointer_cell = operand.value;
    const std::int32_t address = data[pointer_cell];
    // An indirect operand needs a second range check because its address comes from memory. For
    // `#5` with 9 in cell 5, `pointer_cell` is 5 and the address returned is 9.
    if (!is_valid_address(address)) fault(FaultKind::BadAddress, slot, address, pointer_cell);
    return address;
  }

  std::int32_t value_of(int slot) {
    const Operand& operand = instruction_->operand[slot];
    // Starts out as the complete record of an Immediate read; the other modes overwrite address,
    // pointer cell and value.
    OperandRead read{slot, operand.mode, 0, -1, operand.value};
    if (operand.mode != Immediate) {
      read.address = address_of(slot, read.pointer_cell);
      read.value = data[read.address];
    }
    observer_.operand_read(read);
    return read.value;
  }

  // Writes `value` into the cell of the instruction's destination slot.
  void store(std::int32_t value) {
    const int slot = destination_slot(instruction_->opcode);
    // Must come before address_of(), which would report an Immediate operand as UnknownMode.
    if (writes_constant(*instruction_)) fault(FaultKind::ImmediateDestination, slot);
    std::int32_t pointer_cell;
    const std::int32_t address = address_of(slot, pointer_cell);
    data[address] = value;
    observer_.cell_written(address, value);
  }

  std::int32_t input(IoKind kind, std::int32_t value) {
    observer_.input_read(kind, value);
    return value;
  }

  std::int32_t output(IoKind kind, std::int32_t value) {
    observer_.output_written(kind, value);
    return value;
  }

  MachineIo& io_;
  Observer& observer_;
  // Set at the start of execute() and null until then; operand lookup, store() and jump_target()
  // all read it.
  const Instruction* instruction_ = nullptr;
};

}  // namespace

RunOutcome run_reference(MachineIo& io) {
  NoObserver none;
  return ReferenceLoop<NoObserver>(io, none).run();
}

RunOutcome run_reference(MachineIo& io, StepObserver& observer) {
  return ReferenceLoop<StepObserver>(io, observer).run();
}

void end_with_verdict(const RunOutcome& outcome) {
  if (outcome.end == RunEnd::Fault) runtime_error();
  if (outcome.end == RunEnd::BudgetExhausted) time_limit_exceeded();
}
