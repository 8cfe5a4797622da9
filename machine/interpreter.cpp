// The interpreter runs a pre-decoded copy of the program table. Decoding once
// before the run settles everything that cannot change: a Direct operand's
// address test, an Immediate jump target, a destination that can never be
// written. Each step is then one indirect call into a handler specialised for
// its opcode and the access kind of each operand, and only Indirect operands
// test an address at run time.
#include "interpreter.h"

#include <sys/mman.h>

#include "arithmetic.h"
#include "memory.h"
#include "program.h"
#include "testlib.h"

alignas(2 * 1024 * 1024) std::int32_t data[kMemoryCells];

namespace {

// How a decoded operand reaches its value; a Fault operand can only fault.
enum class Access { Immediate, Direct, Indirect, Fault };

struct Step;
using Handler = const Step* (*)(const Step*);

struct Step {
  Handler handler;
  std::int32_t* a;  // Immediate: the number in `code`; Direct: its cell; Indirect: the cell holding the address
  std::int32_t* b;
  union {
    std::int32_t* d;
    const Step* target;  // If with an Immediate target: where a taken jump goes
  };
};

// Entry code_l + 1 faults: running past the last instruction.
Step steps[kMaxInstructions + 2];
Step halt_step;
Step fault_step;
MachineIo* machine_io;

const Step* fault_handler(const Step*) { runtime_error(); }
// A halted machine stays where it is, so a run of steps may pass over the halt.
const Step* halt_handler(const Step* s) { return s; }

template <Access K>
std::int32_t& cell_of(std::int32_t* p) {
  if constexpr (K == Access::Direct) {
    return *p;
  } else if constexpr (K == Access::Indirect) {
    const std::int32_t address = *p;
    if (!is_valid_address(address)) runtime_error();
    return data[address];
  } else {
    runtime_error();
  }
}

template <Access K>
std::int32_t value_of(std::int32_t* p) {
  if constexpr (K == Access::Immediate)
    return *p;
  else
    return cell_of<K>(p);
}

const Step* step_numbered(std::int32_t number) {
  if (static_cast<std::uint32_t>(number) - 1 < static_cast<std::uint32_t>(code_l)) [[likely]]
    return &steps[number];
  return number == -1 ? &halt_step : &fault_step;
}

template <Access K>
const Step* jump_target(const Step* s) {
  if constexpr (K == Access::Immediate)
    return s->target;
  else
    return step_numbered(value_of<K>(s->b));
}

std::int32_t checked_divide(std::int32_t a, std::int32_t b) {
  if (b == 0) runtime_error();
  return divide(a, b);
}

// One handler per opcode; A, B and D are the access kinds of slots 1, 2, 3.
// Input is taken first, then sources are evaluated, then the destination is
// located; output follows its source.
template <Access A, Access B, Access D>
struct AssignOp {
  static const Step* exec(const Step* s) {
    const std::int32_t v = value_of<B>(s->b);
    cell_of<A>(s->a) = v;
    return s + 1;
  }
};

template <Access A, Access, Access>
struct GetCharOp {
  static const Step* exec(const Step* s) {
    const std::int32_t c = static_cast<signed char>(machine_io->read_char());
    cell_of<A>(s->a) = c;
    return s + 1;
  }
};

template <Access A, Access, Access>
struct PutCharOp {
  static const Step* exec(const Step* s) {
    machine_io->write_char(static_cast<char>(value_of<A>(s->a)));
    return s + 1;
  }
};

template <Access A, Access, Access>
struct GetIntOp {
  static const Step* exec(const Step* s) {
    const std::int32_t n = machine_io->read_int();
    cell_of<A>(s->a) = n;
    return s + 1;
  }
};

template <Access A, Access, Access>
struct PutIntOp {
  static const Step* exec(const Step* s) {
    machine_io->write_int(value_of<A>(s->a));
    return s + 1;
  }
};

// The target is evaluated only when the jump is taken.
template <Access A, Access B, Access>
struct IfOp {
  static const Step* exec(const Step* s) { return value_of<A>(s->a) != 0 ? jump_target<B>(s) : s + 1; }
};

template <std::int32_t (*F)(std::int32_t, std::int32_t)>
struct Binary {
  template <Access A, Access B, Access D>
  struct Op {
    static const Step* exec(const Step* s) {
      const std::int32_t result = F(value_of<A>(s->a), value_of<B>(s->b));
      cell_of<D>(s->d) = result;
      return s + 1;
    }
  };
};

// The handler of Op for the access kinds kinds[0..2], chosen one slot at a time.
template <template <Access, Access, Access> class Op, Access... Chosen>
Handler specialised(const Access* kinds) {
  if constexpr (sizeof...(Chosen) == 3) {
    return &Op<Chosen...>::exec;
  } else {
    switch (kinds[sizeof...(Chosen)]) {
      case Access::Immediate:
        return specialised<Op, Chosen..., Access::Immediate>(kinds);
      case Access::Direct:
        return specialised<Op, Chosen..., Access::Direct>(kinds);
      case Access::Indirect:
        return specialised<Op, Chosen..., Access::Indirect>(kinds);
      case Access::Fault:
        break;
    }
    return specialised<Op, Chosen..., Access::Fault>(kinds);
  }
}

Handler handler_for(std::int32_t opcode, const Access* kinds) {
  switch (opcode) {
    case Assign:
      return specialised<AssignOp>(kinds);
    case GetChar:
      return specialised<GetCharOp>(kinds);
    case PutChar:
      return specialised<PutCharOp>(kinds);
    case GetInt:
      return specialised<GetIntOp>(kinds);
    case PutInt:
      return specialised<PutIntOp>(kinds);
    case If:
      return specialised<IfOp>(kinds);
    case Add:
      return specialised<Binary<add>::Op>(kinds);
    case Sub:
      return specialised<Binary<sub>::Op>(kinds);
    case Mul:
      return specialised<Binary<mul>::Op>(kinds);
    case Div:
      return specialised<Binary<checked_divide>::Op>(kinds);
    case Less:
      return specialised<Binary<less>::Op>(kinds);
    case Equal:
      return specialised<Binary<equal>::Op>(kinds);
  }
  return fault_handler;
}

// An operand whose address test fails, or whose mode is unknown, is decoded
// as Fault: it faults exactly when the instruction evaluates it.
Access decode_operand(Operand& operand, std::int32_t*& pointer) {
  pointer = &operand.value;
  switch (operand.mode) {
    case Immediate:
      return Access::Immediate;
    case Direct:
    case Indirect:
      if (!is_valid_address(operand.value)) return Access::Fault;
      pointer = &data[operand.value];
      return operand.mode == Direct ? Access::Direct : Access::Indirect;
  }
  return Access::Fault;
}

void decode_program() {
  for (std::int32_t number = 1; number <= code_l; ++number) {
    Instruction& instruction = code[number];
    Step& step = steps[number];
    Access kinds[3];
    std::int32_t* pointers[3];
    for (int slot = 0; slot < 3; ++slot) kinds[slot] = decode_operand(instruction.operand[slot], pointers[slot]);
    step.a = pointers[0];
    step.b = pointers[1];
    if (instruction.opcode == If && kinds[1] == Access::Immediate)
      step.target = step_numbered(*pointers[1]);
    else
      step.d = pointers[2];
    step.handler = handler_for(instruction.opcode, kinds);
  }
  steps[code_l + 1].handler = fault_handler;
  fault_step.handler = fault_handler;
  halt_step.handler = halt_handler;
}

// Steps run in whole chunks while the budget cannot run out inside one: a
// chunk then needs no halt or budget test per step.
constexpr std::int32_t kChunkSteps = 64;

}  // namespace

void runtime_error() { quitf(_wa, "Runtime Error"); }
void time_limit_exceeded() { quitf(_wa, "Time Limit Exceeded"); }

void run(MachineIo& io) {
  if (code_l == 0) runtime_error();
  // Programs that sweep a large memory area spend their time in TLB misses;
  // huge pages, where the system grants them, cut that.
  ::madvise(data, sizeof data, MADV_HUGEPAGE);
  decode_program();
  machine_io = &io;
  std::int32_t budget = step_budget;
  const Step* s = &steps[1];
  for (; budget > kChunkSteps; budget -= kChunkSteps) {
#pragma GCC unroll 64
    for (int i = 0; i < kChunkSteps; ++i) s = s->handler(s);
    if (s == &halt_step) return;
  }
  for (;;) {
    s = s->handler(s);
    if (s == &halt_step) return;
    // The last instruction the budget allows may still halt or fault.
    if (--budget == 0) {
      if (s == &fault_step || s == &steps[code_l + 1]) runtime_error();
      time_limit_exceeded();
    }
  }
}
