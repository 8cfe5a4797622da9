// The fast step loop, threaded code in three parts:
//  - decode: each instruction becomes a record naming the handler for its
//    opcode and operand kinds. Everything that cannot change is settled here:
//    a Direct operand's address test, an Immediate jump target, an
//    instruction that can only fault.
//  - handlers: one label each in run_decoded(), for each entry of the list in
//    fast_loop_handlers.h, which also gives their numbers and the label
//    table; each ends with its own computed jump to the next record's
//    handler, so the processor predicts every transition separately. Only
//    Indirect operands test an address.
//  - budget: charged once per run, the straight stretch up to and including
//    the next `if` (or the last instruction), when the run is entered. Where
//    fewer steps are left than the run holds, the first step the budget does
//    not allow is marked to stop the machine, so the count stays exact.
// Running past the last instruction and a jump outside the program both land
// on one sentinel record after the last, which faults.
// Where the compiler has no labels as values (or KIT_THREADED_LOOP is OFF),
// the same handlers are the cases of one switch, and a record holds the
// handler's number: the portable loop, slower by the switch's one
// unpredictable jump per step.
#include "fast_loop.h"

#if KIT_HAVE_MADV_HUGEPAGE
#include <sys/mman.h>
#endif

#include <algorithm>

#include "arithmetic.h"
#include "fast_loop_handlers.h"
#include "instruction_rules.h"
#include "memory.h"
#include "program.h"

namespace {

#if KIT_HAVE_THREADED_LOOP
// A handler is a label, and a record holds its address.
using Dispatch = const void*;
#define DISPATCH_OF(name) &&name
#define DISPATCH goto * ip->handler;
#define HANDLER(name) \
  name:
// A handler that other handlers also jump to.
#define HANDLER_JUMPED_TO(name) \
  name:
#define BUDGET_EXHAUSTED &&budget_exhausted
#define BUDGET_EXHAUSTED_HANDLER \
  budget_exhausted:
#define SWITCH_BEGIN
#define SWITCH_END
#else
// A handler is a case of the switch at `dispatch`, and a record holds its number.
using Dispatch = int;
constexpr Dispatch kBudgetExhausted = -1;
#define DISPATCH_OF(name) static_cast<Dispatch>(Handler::name)
#define DISPATCH goto dispatch;
#define HANDLER(name) case DISPATCH_OF(name):
#define HANDLER_JUMPED_TO(name) \
  case DISPATCH_OF(name):       \
  name:
#define BUDGET_EXHAUSTED kBudgetExhausted
#define BUDGET_EXHAUSTED_HANDLER case kBudgetExhausted:
#define SWITCH_BEGIN \
  dispatch:          \
  switch (ip->handler) {
#define SWITCH_END }
#endif

struct Step {
  Dispatch handler;
  std::int32_t a, b, d;  // Immediate: the number; Direct and Indirect: the cell named; If: b the target
  std::int32_t run;      // steps from this one to the end of its run; 0 for the halt and the sentinel
};

// Entry 0 is unused; entry code_l + 1 is the sentinel.
Step steps[kMaxInstructions + 2];
Step halt_step;

// The kind of an operand, or -1 when evaluating it can only fault.
int kind_of(const Operand& operand) {
  switch (operand.mode) {
    case Immediate:
      return Im;
    case Direct:
    case Indirect:
      if (!is_valid_address(operand.value)) return -1;
      return operand.mode == Direct ? Di : In;
  }
  return -1;
}

// The kind of the cell `instruction` writes, or -1 when writing it can only fault.
int destination_kind(const Instruction& instruction) {
  return writes_constant(instruction) ? -1 : kind_of(instruction.operand[destination_slot(instruction.opcode)]);
}

int target_kind(const Operand& target) {
  const int kind = kind_of(target);
  if (kind == Di) return TargetDi;
  if (kind == In) return TargetIn;
  if (kind < 0) return Fa;
  if (target.value == kHaltTarget) return Ha;
  return is_in_program(target.value, code_l) ? Ta : Fa;
}

// The handler of an instruction. Sources are evaluated before the
// destination, but as evaluating one only reads memory, an instruction with
// any operand that can only fault faults at once. Only geti takes its input
// first: a missing integer ends the run its own way.
Handler handler_of(const Instruction& instruction) {
  const std::int32_t opcode = instruction.opcode;
  const Operand* operand = instruction.operand;
  const int a = kind_of(operand[0]), b = kind_of(operand[1]);
  switch (opcode) {
    case GetChar:
    case GetInt: {
      const int d = destination_kind(instruction);
      if (d >= 0) return handler_for(opcode, d);
      return opcode == GetInt ? Handler::GetIntThenFault : Handler::Fault;
    }
    case PutChar:
    case PutInt:
      return a < 0 ? Handler::Fault : handler_for(opcode, a);
    case Assign: {
      const int d = destination_kind(instruction);
      return b < 0 || d < 0 ? Handler::Fault : handler_for(Assign, d, b);
    }
    case If:
      if (a < 0) return Handler::Fault;
      if (a == Im && operand[0].value == 0) return Handler::IfNever;
      return handler_for(If, a, target_kind(operand[1]));
    case Add:
    case Sub:
    case Mul:
    case Div:
    case Less:
    case Equal: {
      const int d = destination_kind(instruction);
      if (a < 0 || b < 0 || d < 0) return Handler::Fault;
      if (b == Im && divides_by_zero(opcode, operand[1].value)) return Handler::Fault;
      return handler_for(opcode, a, b, d);
    }
  }
  return Handler::Fault;
}

const Step* step_numbered(std::int32_t number) {
  if (is_in_program(number, code_l)) [[likely]]
    return &steps[number];
  return number == kHaltTarget ? &halt_step : &steps[code_l + 1];
}

void decode_program(const Dispatch* handlers) {
  for (std::int32_t number = code_l; number >= 1; --number) {
    const Instruction& instruction = code[number];
    Step& step = steps[number];
    step.handler = handlers[static_cast<int>(handler_of(instruction))];
    step.a = instruction.operand[0].value;
    step.b = instruction.operand[1].value;
    step.d = instruction.operand[2].value;
    step.run = instruction.opcode == If || number == code_l ? 1 : steps[number + 1].run + 1;
  }
  steps[code_l + 1] = {handlers[static_cast<int>(Handler::Fault)], 0, 0, 0, 0};
  halt_step = {handlers[static_cast<int>(Handler::Halt)], 0, 0, 0, 0};
}

// All charged steps but those after `at` in its run: the instructions
// executed when the machine ends at `at`.
std::int32_t executed(const Step* at, std::int32_t budget) { return step_budget - budget - std::max(at->run - 1, 0); }

// Fuzz builds keep the count for the differential target.
void note_executed([[maybe_unused]] std::int32_t count) {
#ifdef KIT_FUZZ_HOOKS
  fast_loop_steps = count;
#endif
}

// Sources are read into x or y; for Di and In the record holds the cell named.
#define READ_Im(x, operand) const std::int32_t x = (operand);
#define READ_Di(x, operand) const std::int32_t x = data[operand];
#define READ_In(x, operand)                                                    \
  const std::uint32_t x##_address = static_cast<std::uint32_t>(data[operand]); \
  if (x##_address > kLastAddress) [[unlikely]]                                 \
    goto Fault;                                                                \
  const std::int32_t x = data[x##_address];
#define WRITE_Di(operand, value) data[operand] = (value);
#define WRITE_In(operand, value)                                             \
  {                                                                          \
    const std::uint32_t address = static_cast<std::uint32_t>(data[operand]); \
    if (address > kLastAddress) [[unlikely]]                                 \
      goto Fault;                                                            \
    data[address] = (value);                                                 \
  }

#define NEXT \
  ++ip;      \
  DISPATCH
// Enters the run starting at ip, charging it whole if the budget allows.
#define ENTER                         \
  if (ip->run <= budget) [[likely]] { \
    budget -= ip->run;                \
    DISPATCH                          \
  }                                   \
  goto last_run;
#define JUMP(target)          \
  ip = step_numbered(target); \
  ENTER

#define COMPUTE_Add const std::int32_t r = add(x, y);
#define COMPUTE_Sub const std::int32_t r = sub(x, y);
#define COMPUTE_Mul const std::int32_t r = mul(x, y);
#define COMPUTE_Div                         \
  if (divides_by_zero(Div, y)) [[unlikely]] \
    goto Fault;                             \
  const std::int32_t r = divide(x, y);
#define COMPUTE_Less const std::int32_t r = less(x, y);
#define COMPUTE_Equal const std::int32_t r = equal(x, y);

// One body per group of the handler list, each handler's label its name in
// the list; ALONE handlers are written out below.
#define BODY(group, ...) BODY_##group(__VA_ARGS__)
#define BODY_BINARY(op, ka, kb, kd)                                                \
  HANDLER(FAST_LOOP_NAME_BINARY(op, ka, kb, kd)) {                                 \
    READ_##ka(x, ip->a) READ_##kb(y, ip->b) COMPUTE_##op WRITE_##kd(ip->d, r) NEXT \
  }
#define BODY_ASSIGN(kb, ka) \
  HANDLER(FAST_LOOP_NAME_ASSIGN(kb, ka)) { READ_##kb(x, ip->b) WRITE_##ka(ip->a, x) NEXT }

// A target is evaluated only when the jump is taken.
#define TAKE_Ta       \
  ip = &steps[ip->b]; \
  ENTER
#define TAKE_Ha goto Halt;
#define TAKE_Fa goto Fault;
#define TAKE_TargetDi JUMP(data[ip->b])
#define TAKE_TargetIn \
  { READ_In(t, ip->b) JUMP(t) }
// An Immediate condition is settled at decode: zero never jumps, and any
// other number always does.
#define IF_TAKEN_Im
#define IF_TAKEN_Di if (data[ip->a] != 0)
#define IF_TAKEN_In READ_In(c, ip->a) if (c != 0)
#define BODY_IF(ka, target)                \
  HANDLER(FAST_LOOP_NAME_IF(ka, target)) { \
    IF_TAKEN_##ka { TAKE_##target }        \
    ++ip;                                  \
    ENTER                                  \
  }

// Input is taken before the destination is located; output follows its source.
#define INPUT_GetChar static_cast<signed char>(io.read_char())
#define INPUT_GetInt io.read_int()
#define OUTPUT_PutChar(x) io.write_char(static_cast<char>(x))
#define OUTPUT_PutInt(x) io.write_int(x)
#define BODY_GET(op, kd)                   \
  HANDLER(FAST_LOOP_NAME_GET(op, kd)) {    \
    const std::int32_t value = INPUT_##op; \
    WRITE_##kd(ip->a, value) NEXT          \
  }
#define BODY_PUT(op, ka)                \
  HANDLER(FAST_LOOP_NAME_PUT(op, ka)) { \
    READ_##ka(x, ip->a) OUTPUT_##op(x); \
    NEXT                                \
  }

#define HANDLER_DISPATCH(group, ...) DISPATCH_OF(FAST_LOOP_NAME(group, __VA_ARGS__)),

void run_decoded(MachineIo& io) {
  static const Dispatch handlers[] = {FAST_LOOP_HANDLERS(HANDLER_DISPATCH)};
  decode_program(handlers);

  std::int32_t budget = step_budget;
  const Step* ip = &steps[1];
  ENTER

  SWITCH_BEGIN
  FAST_LOOP_BINARY(BODY)
  FAST_LOOP_ASSIGN(BODY)
  FAST_LOOP_IF(BODY)
  HANDLER(IfNever) {
    ++ip;
    ENTER
  }
  FAST_LOOP_GET(BODY)
  FAST_LOOP_PUT(BODY)
  HANDLER(GetIntThenFault) {
    io.read_int();
    goto Fault;
  }

last_run : {
  // Fewer steps are left than the run holds: they run unchecked up to the mark.
  Step& first_not_allowed = const_cast<Step&>(ip[budget]);
  first_not_allowed.handler = BUDGET_EXHAUSTED;
  budget -= ip->run;
  DISPATCH
}
  BUDGET_EXHAUSTED_HANDLER {
    note_executed(step_budget);
    time_limit_exceeded();
  }
  HANDLER_JUMPED_TO(Fault) {
    note_executed(executed(ip, budget));
    runtime_error();
  }
  HANDLER_JUMPED_TO(Halt) { note_executed(executed(ip, budget)); }
  SWITCH_END
}

}  // namespace

void run(MachineIo& io) {
  if (is_empty_program(code_l)) {
    note_executed(0);
    runtime_error();
  }
  // Programs that sweep a large memory area spend their time in TLB misses;
  // huge pages, where the system grants them, cut that.
#if KIT_HAVE_MADV_HUGEPAGE
  ::madvise(data, sizeof data, MADV_HUGEPAGE);
#endif
  run_decoded(io);
}
