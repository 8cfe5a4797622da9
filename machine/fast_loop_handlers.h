// The fast loop's handlers, each listed once with what it needs: its opcode
// and the kind of each operand it reads or writes, as the decoder settled it.
// A loop expands the list into its dispatch (fast_loop.cpp: a table of label
// addresses, one label per entry); the handler numbers and the decoder's
// table below come from the same list, so adding or moving an entry cannot
// leave them out of step.
#pragma once

#include <array>
#include <cstdint>

#include "program.h"

// Operand kinds: Im(mediate), Di(rect) and In(direct) for sources and
// destinations (a destination is never Im); for an `if` target also Ta (an
// instruction), Ha (-1) and Fa (anything else), all Immediate.
enum OperandKind : int { Im, Di, In };
enum TargetKind : int { Ta, Ha, Fa, TargetDi, TargetIn };
constexpr int kSourceKinds = 3, kTargetKinds = 5;

// Each entry is X(GROUP, what the handler needs); a group's handlers share
// one body with the needs as its parameters:
//   X(ALONE, name)                   nothing: one handler of its own
//   X(GET, opcode, kd)               getc, geti into destination kind kd
//   X(PUT, opcode, ka)               putc, puti of source kind ka
//   X(ASSIGN, kb, ka)                = from source kind kb into destination kind ka
//   X(IF, ka, target)                if on condition kind ka (Im: always taken), to target kind
//   X(BINARY, opcode, ka, kb, kd)    + - * / < == of kinds ka, kb into kind kd
// Fault ends the run with a fault and Halt with a halt; GetIntThenFault takes
// geti's input and then faults; IfNever is an `if` on the constant 0.
// Each group has its own list too, so that a loop can lay out its code in the
// order it prefers.
#define FAST_LOOP_ALONE(X) X(ALONE, Fault) X(ALONE, Halt) X(ALONE, GetIntThenFault) X(ALONE, IfNever)
#define FAST_LOOP_GET(X) X(GET, GetChar, Di) X(GET, GetChar, In) X(GET, GetInt, Di) X(GET, GetInt, In)
#define FAST_LOOP_PUT(X) \
  X(PUT, PutChar, Im) X(PUT, PutChar, Di) X(PUT, PutChar, In) X(PUT, PutInt, Im) X(PUT, PutInt, Di) X(PUT, PutInt, In)
#define FAST_LOOP_ASSIGN(X) \
  X(ASSIGN, Im, Di) X(ASSIGN, Im, In) X(ASSIGN, Di, Di) X(ASSIGN, Di, In) X(ASSIGN, In, Di) X(ASSIGN, In, In)
#define FAST_LOOP_IF_TO(X, ka) X(IF, ka, Ta) X(IF, ka, Ha) X(IF, ka, Fa) X(IF, ka, TargetDi) X(IF, ka, TargetIn)
#define FAST_LOOP_IF(X) FAST_LOOP_IF_TO(X, Im) FAST_LOOP_IF_TO(X, Di) FAST_LOOP_IF_TO(X, In)
#define FAST_LOOP_BINARY_D(X, op, ka, kb) X(BINARY, op, ka, kb, Di) X(BINARY, op, ka, kb, In)
#define FAST_LOOP_BINARY_B(X, op, ka) \
  FAST_LOOP_BINARY_D(X, op, ka, Im) FAST_LOOP_BINARY_D(X, op, ka, Di) FAST_LOOP_BINARY_D(X, op, ka, In)
#define FAST_LOOP_BINARY_A(X, op) \
  FAST_LOOP_BINARY_B(X, op, Im) FAST_LOOP_BINARY_B(X, op, Di) FAST_LOOP_BINARY_B(X, op, In)
#define FAST_LOOP_BINARY(X)  \
  FAST_LOOP_BINARY_A(X, Add) \
  FAST_LOOP_BINARY_A(X, Sub) \
  FAST_LOOP_BINARY_A(X, Mul) FAST_LOOP_BINARY_A(X, Div) FAST_LOOP_BINARY_A(X, Less) FAST_LOOP_BINARY_A(X, Equal)

// Every handler, in handler-number order.
#define FAST_LOOP_HANDLERS(X) \
  FAST_LOOP_ALONE(X) FAST_LOOP_GET(X) FAST_LOOP_PUT(X) FAST_LOOP_ASSIGN(X) FAST_LOOP_IF(X) FAST_LOOP_BINARY(X)

// A handler's name, e.g. Add_ImDiIn: the label of threaded code, the case of a switch.
#define FAST_LOOP_NAME(group, ...) FAST_LOOP_NAME_##group(__VA_ARGS__)
#define FAST_LOOP_NAME_ALONE(name) name
#define FAST_LOOP_NAME_GET(op, kd) op##_##kd
#define FAST_LOOP_NAME_PUT(op, ka) op##_##ka
#define FAST_LOOP_NAME_ASSIGN(kb, ka) Assign_##kb##ka
#define FAST_LOOP_NAME_IF(ka, target) If_##ka##target
#define FAST_LOOP_NAME_BINARY(op, ka, kb, kd) op##_##ka##kb##kd

// Handler numbers: positions in the list.
#define FAST_LOOP_ENUMERATOR(group, ...) FAST_LOOP_NAME(group, __VA_ARGS__),
enum class Handler : std::int16_t { FAST_LOOP_HANDLERS(FAST_LOOP_ENUMERATOR) };
#undef FAST_LOOP_ENUMERATOR

// The decoder's table: the handler of an instruction by its opcode and the
// kinds of its operand slots 0, 1, 2 (0 for a slot the handler does not
// use). An instruction no handler takes can only fault.
struct HandlerKey {
  Handler handler;
  std::int32_t opcode;
  int kind[3];
};
#define FAST_LOOP_KEY(group, ...) FAST_LOOP_KEY_##group(__VA_ARGS__)
#define FAST_LOOP_KEY_ALONE(name)
#define FAST_LOOP_KEY_GET(op, kd) {Handler::FAST_LOOP_NAME_GET(op, kd), op, {kd, 0, 0}},
#define FAST_LOOP_KEY_PUT(op, ka) {Handler::FAST_LOOP_NAME_PUT(op, ka), op, {ka, 0, 0}},
#define FAST_LOOP_KEY_ASSIGN(kb, ka) {Handler::FAST_LOOP_NAME_ASSIGN(kb, ka), Assign, {ka, kb, 0}},
#define FAST_LOOP_KEY_IF(ka, target) {Handler::FAST_LOOP_NAME_IF(ka, target), If, {ka, target, 0}},
#define FAST_LOOP_KEY_BINARY(op, ka, kb, kd) {Handler::FAST_LOOP_NAME_BINARY(op, ka, kb, kd), op, {ka, kb, kd}},
inline constexpr HandlerKey kHandlerKeys[] = {FAST_LOOP_HANDLERS(FAST_LOOP_KEY)};
#undef FAST_LOOP_KEY
#undef FAST_LOOP_KEY_ALONE
#undef FAST_LOOP_KEY_GET
#undef FAST_LOOP_KEY_PUT
#undef FAST_LOOP_KEY_ASSIGN
#undef FAST_LOOP_KEY_IF
#undef FAST_LOOP_KEY_BINARY

constexpr int handler_index(std::int32_t opcode, int kind0, int kind1, int kind2) {
  return ((opcode * kSourceKinds + kind0) * kTargetKinds + kind1) * kSourceKinds + kind2;
}

using HandlerTable = std::array<Handler, handler_index(Equal + 1, 0, 0, 0)>;

static_assert(Handler::Fault == Handler{}, "an instruction no handler takes faults");

constexpr HandlerTable make_handler_table() {
  HandlerTable table{};  // every entry Handler::Fault
  for (const HandlerKey& key : kHandlerKeys) {
    Handler& entry = table[handler_index(key.opcode, key.kind[0], key.kind[1], key.kind[2])];
    if (entry != Handler::Fault) throw "two handlers in the list run the same instruction";
    entry = key.handler;
  }
  return table;
}
inline constexpr HandlerTable kHandlerTable = make_handler_table();

constexpr Handler handler_for(std::int32_t opcode, int kind0, int kind1 = 0, int kind2 = 0) {
  return kHandlerTable[handler_index(opcode, kind0, kind1, kind2)];
}
