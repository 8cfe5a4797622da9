// The fast step loop, threaded code in three parts:
//  - decode: each instruction becomes a record naming the handler for its
//    opcode and operand kinds. Everything that cannot change is settled here:
//    a Direct operand's address test, an Immediate jump target, an
//    instruction that can only fault.
//  - handlers: one label each in run_decoded(); each ends with its own
//    computed jump to the next record's handler, so the processor predicts
//    every transition separately. Only Indirect operands test an address.
//  - budget: charged once per run, the straight stretch up to and including
//    the next `if` (or the last instruction), when the run is entered. Where
//    fewer steps are left than the run holds, the first step the budget does
//    not allow is marked to stop the machine, so the count stays exact.
// Running past the last instruction and a jump outside the program both land
// on one sentinel record after the last, which faults.
#include "interpreter.h"

#if KIT_HAVE_MADV_HUGEPAGE
#include <sys/mman.h>
#endif

#include <algorithm>

#include "arithmetic.h"
#include "memory.h"
#include "program.h"
#include "testlib.h"

alignas(2 * 1024 * 1024) std::int32_t data[kMemoryCells];

namespace {

struct Step {
  const void* handler;
  std::int32_t a, b, d;  // Immediate: the number; Direct and Indirect: the cell named; If: b the target
  std::int32_t run;      // steps from this one to the end of its run; 0 for the halt and the sentinel
};

// Entry 0 is unused; entry code_l + 1 is the sentinel.
Step steps[kMaxInstructions + 2];
Step halt_step;

// Operand kinds: Im(mediate), Di(rect) and In(direct) for sources and
// destinations; for an `if` target also Ta (an instruction), Ha (-1) and
// Fa (anything else), all Immediate.
enum Kind : int { Im, Di, In };
enum TargetKind : int { Ta, Ha, Fa, TargetDi, TargetIn };
constexpr int kSourceKinds = 3, kDestinationKinds = 2, kTargetKinds = 5;

// Handler numbers: the order of the label table in run_decoded().
constexpr int kFault = 0;
constexpr int kHalt = 1;
constexpr int kGetIntThenFault = 2;
constexpr int kGetChar = kGetIntThenFault + 1;
constexpr int kGetInt = kGetChar + kDestinationKinds;
constexpr int kPutChar = kGetInt + kDestinationKinds;
constexpr int kPutInt = kPutChar + kSourceKinds;
constexpr int kAssign = kPutInt + kSourceKinds;
constexpr int kIfNever = kAssign + kSourceKinds * kDestinationKinds;
constexpr int kIf = kIfNever + 1;
constexpr int kBinary = kIf + kSourceKinds * kTargetKinds;
constexpr int kBinaryOps = Equal - Add + 1;
constexpr int kHandlers = kBinary + kBinaryOps * kSourceKinds * kSourceKinds * kDestinationKinds;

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

int destination_kind(const Operand& operand) { return kind_of(operand) - 1; }

int target_kind(const Operand& target) {
  const int kind = kind_of(target);
  if (kind == Di) return TargetDi;
  if (kind == In) return TargetIn;
  if (kind < 0) return Fa;
  if (target.value == -1) return Ha;
  return target.value >= 1 && target.value <= code_l ? Ta : Fa;
}

// The handler number of an instruction. Sources are evaluated before the
// destination, but as evaluating one only reads memory, an instruction with
// any operand that can only fault faults at once. Only geti takes its input
// first: a missing integer ends the run its own way.
int handler_of(const Instruction& instruction) {
  const Operand* operand = instruction.operand;
  const int a = kind_of(operand[0]), b = kind_of(operand[1]);
  const int destination_a = destination_kind(operand[0]), destination_d = destination_kind(operand[2]);
  switch (instruction.opcode) {
    case GetChar:
      return destination_a < 0 ? kFault : kGetChar + destination_a;
    case GetInt:
      return destination_a < 0 ? kGetIntThenFault : kGetInt + destination_a;
    case PutChar:
      return a < 0 ? kFault : kPutChar + a;
    case PutInt:
      return a < 0 ? kFault : kPutInt + a;
    case Assign:
      return b < 0 || destination_a < 0 ? kFault : kAssign + b * kDestinationKinds + destination_a;
    case If:
      if (a < 0) return kFault;
      if (a == Im && operand[0].value == 0) return kIfNever;
      return kIf + a * kTargetKinds + target_kind(operand[1]);
    case Add:
    case Sub:
    case Mul:
    case Div:
    case Less:
    case Equal:
      if (a < 0 || b < 0 || destination_d < 0) return kFault;
      if (instruction.opcode == Div && b == Im && operand[1].value == 0) return kFault;
      return kBinary + (((instruction.opcode - Add) * kSourceKinds + a) * kSourceKinds + b) * kDestinationKinds +
             destination_d;
  }
  return kFault;
}

const Step* step_numbered(std::int32_t number) {
  if (static_cast<std::uint32_t>(number) - 1 < static_cast<std::uint32_t>(code_l)) [[likely]]
    return &steps[number];
  return number == -1 ? &halt_step : &steps[code_l + 1];
}

void decode_program(const void* const* handlers) {
  for (std::int32_t number = code_l; number >= 1; --number) {
    const Instruction& instruction = code[number];
    Step& step = steps[number];
    step.handler = handlers[handler_of(instruction)];
    step.a = instruction.operand[0].value;
    step.b = instruction.operand[1].value;
    step.d = instruction.operand[2].value;
    step.run = instruction.opcode == If || number == code_l ? 1 : steps[number + 1].run + 1;
  }
  steps[code_l + 1] = {handlers[kFault], 0, 0, 0, 0};
  halt_step = {handlers[kHalt], 0, 0, 0, 0};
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
    goto fault;                                                                \
  const std::int32_t x = data[x##_address];
#define WRITE_Di(operand, value) data[operand] = (value);
#define WRITE_In(operand, value)                                             \
  {                                                                          \
    const std::uint32_t address = static_cast<std::uint32_t>(data[operand]); \
    if (address > kLastAddress) [[unlikely]]                                 \
      goto fault;                                                            \
    data[address] = (value);                                                 \
  }

#define NEXT goto*(++ip)->handler;
// Enters the run starting at ip, charging it whole if the budget allows.
#define ENTER                         \
  if (ip->run <= budget) [[likely]] { \
    budget -= ip->run;                \
    goto * ip->handler;               \
  }                                   \
  goto last_run;
#define JUMP(target)          \
  ip = step_numbered(target); \
  ENTER

#define COMPUTE_Add const std::int32_t r = add(x, y);
#define COMPUTE_Sub const std::int32_t r = sub(x, y);
#define COMPUTE_Mul const std::int32_t r = mul(x, y);
#define COMPUTE_Div        \
  if (y == 0) [[unlikely]] \
    goto fault;            \
  const std::int32_t r = divide(x, y);
#define COMPUTE_Less const std::int32_t r = less(x, y);
#define COMPUTE_Equal const std::int32_t r = equal(x, y);

// Labels are named OPCODE_KINDS; the label table lists them in handler-number order.
#define BINARY_HANDLER(op, ka, kb, kd) \
  op##_##ka##kb##kd : { READ_##ka(x, ip->a) READ_##kb(y, ip->b) COMPUTE_##op WRITE_##kd(ip->d, r) NEXT }
#define BINARY_LABEL(op, ka, kb, kd) &&op##_##ka##kb##kd,
#define EACH_D(X, op, ka, kb) X(op, ka, kb, Di) X(op, ka, kb, In)
#define EACH_B(X, op, ka) EACH_D(X, op, ka, Im) EACH_D(X, op, ka, Di) EACH_D(X, op, ka, In)
#define EACH_A(X, op) EACH_B(X, op, Im) EACH_B(X, op, Di) EACH_B(X, op, In)
#define EACH_BINARY(X) EACH_A(X, Add) EACH_A(X, Sub) EACH_A(X, Mul) EACH_A(X, Div) EACH_A(X, Less) EACH_A(X, Equal)

#define ASSIGN_HANDLER(kb, ka) \
  Assign_##kb##ka : { READ_##kb(x, ip->b) WRITE_##ka(ip->a, x) NEXT }
#define ASSIGN_LABEL(kb, ka) &&Assign_##kb##ka,
#define EACH_ASSIGN(X) X(Im, Di) X(Im, In) X(Di, Di) X(Di, In) X(In, Di) X(In, In)

// A target is evaluated only when the jump is taken.
#define TAKE_Ta       \
  ip = &steps[ip->b]; \
  ENTER
#define TAKE_Ha goto halt;
#define TAKE_Fa goto fault;
#define TAKE_TargetDi JUMP(data[ip->b])
#define TAKE_TargetIn \
  { READ_In(t, ip->b) JUMP(t) }
// An Immediate condition is settled at decode: zero never jumps, and any
// other number always does.
#define IF_TAKEN_Im
#define IF_TAKEN_Di if (data[ip->a] != 0)
#define IF_TAKEN_In READ_In(c, ip->a) if (c != 0)
#define IF_HANDLER(ka, target)      \
  If_##ka##target : {               \
    IF_TAKEN_##ka { TAKE_##target } \
    ++ip;                           \
    ENTER                           \
  }
#define IF_LABEL(ka, target) &&If_##ka##target,
#define EACH_TARGET(X, ka) X(ka, Ta) X(ka, Ha) X(ka, Fa) X(ka, TargetDi) X(ka, TargetIn)
#define EACH_IF(X) EACH_TARGET(X, Im) EACH_TARGET(X, Di) EACH_TARGET(X, In)

// Input is taken before the destination is located; output follows its source.
#define GET_HANDLER(name, read, ka)  \
  name##_##ka : {                    \
    const std::int32_t value = read; \
    WRITE_##ka(ip->a, value) NEXT    \
  }
#define PUT_HANDLER(name, write, ka) \
  name##_##ka : {                    \
    READ_##ka(x, ip->a) write;       \
    NEXT                             \
  }

void run_decoded(MachineIo& io) {
  static const void* const handlers[] = {&&fault,
                                         &&halt,
                                         &&GetIntThenFault,
                                         &&GetChar_Di,
                                         &&GetChar_In,
                                         &&GetInt_Di,
                                         &&GetInt_In,
                                         &&PutChar_Im,
                                         &&PutChar_Di,
                                         &&PutChar_In,
                                         &&PutInt_Im,
                                         &&PutInt_Di,
                                         &&PutInt_In,
                                         EACH_ASSIGN(ASSIGN_LABEL) && IfNever,
                                         EACH_IF(IF_LABEL) EACH_BINARY(BINARY_LABEL)};
  static_assert(sizeof handlers / sizeof handlers[0] == kHandlers);
  decode_program(handlers);

  std::int32_t budget = step_budget;
  const Step* ip = &steps[1];
  ENTER

  EACH_BINARY(BINARY_HANDLER)
  EACH_ASSIGN(ASSIGN_HANDLER)
  EACH_IF(IF_HANDLER)
IfNever:
  ++ip;
  ENTER
  GET_HANDLER(GetChar, static_cast<signed char>(io.read_char()), Di)
  GET_HANDLER(GetChar, static_cast<signed char>(io.read_char()), In)
  GET_HANDLER(GetInt, io.read_int(), Di)
  GET_HANDLER(GetInt, io.read_int(), In)
  PUT_HANDLER(PutChar, io.write_char(static_cast<char>(x)), Im)
  PUT_HANDLER(PutChar, io.write_char(static_cast<char>(x)), Di)
  PUT_HANDLER(PutChar, io.write_char(static_cast<char>(x)), In)
  PUT_HANDLER(PutInt, io.write_int(x), Im)
  PUT_HANDLER(PutInt, io.write_int(x), Di)
  PUT_HANDLER(PutInt, io.write_int(x), In)

GetIntThenFault:
  io.read_int();
  goto fault;

last_run : {
  // Fewer steps are left than the run holds: they run unchecked up to the mark.
  Step& first_not_allowed = const_cast<Step&>(ip[budget]);
  first_not_allowed.handler = &&budget_exhausted;
  budget -= ip->run;
  goto * ip->handler;
}
budget_exhausted:
  note_executed(step_budget);
  time_limit_exceeded();
fault:
  note_executed(executed(ip, budget));
  runtime_error();
halt:
  note_executed(executed(ip, budget));
}

}  // namespace

void runtime_error() { quitf(_wa, "Runtime Error"); }
void time_limit_exceeded() { quitf(_wa, "Time Limit Exceeded"); }

void run(MachineIo& io) {
  if (code_l == 0) {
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
