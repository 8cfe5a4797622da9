// The rules an instruction decides alone, at their edges.
#include "instruction_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "fast_loop_handlers.h"

namespace {

// The two flags are separate because a target can be outside the program and still not fault: -1
// halts.
struct JumpCase {
  std::int32_t target;
  std::int32_t size;
  bool in_program;
  bool faults;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.target << " of " << c.size; }

class Jumps : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jumps, LandInTheProgramOrHaltOrFault) {
  const JumpCase c = GetParam();
  EXPECT_EQ(is_in_program(c.target, c.size), c.in_program) << c.target << " of " << c.size;
  EXPECT_EQ(jump_faults(c.target, c.size), c.faults) << c.target << " of " << c.size;
}

// Valid targets run from 1 to size inclusive, so 3 of 3 is accepted while 0 and 4 fault. Halting
// does not depend on the size: -1 is accepted even for a program of 0 instructions, where target 1
// faults.
INSTANTIATE_TEST_SUITE_P(Edges, Jumps,
                         ::testing::Values(JumpCase{1, 3, true, false}, JumpCase{3, 3, true, false},
                                           JumpCase{4, 3, false, true}, JumpCase{0, 3, false, true},
                                           JumpCase{-1, 3, false, false}, JumpCase{-2, 3, false, true},
                                           JumpCase{INT32_MIN, 3, false, true}, JumpCase{INT32_MAX, 3, false, true},
                                           JumpCase{1, 0, false, true}, JumpCase{-1, 0, false, false},
                                           JumpCase{10000, 10000, true, false}));

TEST(EmptyProgram, OnlyNoInstructionsAtAll) {
  EXPECT_TRUE(is_empty_program(0));
  EXPECT_FALSE(is_empty_program(1));
}

// A zero second operand is ordinary for the other arithmetic and comparison opcodes, so the rule
// must look at the opcode as well as the value.
TEST(ZeroDivisor, FaultsOnlyADivision) {
  EXPECT_TRUE(divides_by_zero(Div, 0));
  EXPECT_FALSE(divides_by_zero(Div, 1));
  EXPECT_FALSE(divides_by_zero(Div, -1));
  for (const Opcode other : {Add, Sub, Mul, Less, Equal}) EXPECT_FALSE(divides_by_zero(other, 0)) << other;
}

// A slot is the operand's position counted from 0, and -1 means that nothing is written. The table
// is indexed by opcode - 1, so it depends on the opcodes running from Assign = 1 without gaps.
TEST(Destination, SlotOfEachOpcode) {
  const int expected[] = {0, 0, -1, 0, -1, -1, 2, 2, 2, 2, 2, 2};  // = getc putc geti puti if + - * / < ==
  for (std::int32_t opcode = Assign; opcode <= Equal; ++opcode)
    EXPECT_EQ(destination_slot(opcode), expected[opcode - 1]) << opcode;
}

// Only the destination slot counts. Add may take constants in its first two operands, and PutInt
// and If may have nothing but constants because they store no result.
TEST(Destination, AConstantThereFaults) {
  EXPECT_TRUE(writes_constant({GetChar, {{Immediate, 5}}}));
  EXPECT_FALSE(writes_constant({GetChar, {{Direct, 5}}}));
  EXPECT_TRUE(writes_constant({Add, {{Direct, 1}, {Direct, 2}, {Immediate, 3}}}));
  EXPECT_FALSE(writes_constant({Add, {{Immediate, 1}, {Immediate, 2}, {Indirect, 3}}}));
  EXPECT_FALSE(writes_constant({PutInt, {{Immediate, 1}}}));
  EXPECT_FALSE(writes_constant({If, {{Immediate, 1}, {Immediate, 1}}}));
}

// The decoder's table, read from the handler list, names each handler by
// what it needs.
TEST(HandlerTable, FindsEachHandlerByItsNeeds) {
  EXPECT_EQ(handler_for(Add, Im, Di, In), Handler::Add_ImDiIn);
  EXPECT_EQ(handler_for(Equal, In, In, In), Handler::Equal_InInIn);
  // The modes are passed in program order, destination first, while the handler's name puts the
  // source first: Di, Im finds Assign_ImDi.
  EXPECT_EQ(handler_for(Assign, Di, Im), Handler::Assign_ImDi);
  EXPECT_EQ(handler_for(If, Di, TargetIn), Handler::If_DiTargetIn);
  EXPECT_EQ(handler_for(GetInt, In), Handler::GetInt_In);
  EXPECT_EQ(handler_for(PutChar, Im), Handler::PutChar_Im);
  EXPECT_EQ(handler_for(Add, Im, Im, Im), Handler::Fault);  // a constant destination has no handler
}

}  // namespace
