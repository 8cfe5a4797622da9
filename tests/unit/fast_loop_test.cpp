// Both step loops through a recording MachineIo: effects, faults, the division
// rule and the exact step budget.
#include <string>

#include "machine_fixture.h"

namespace {

using Interpreter = Machine;

// The leading space lets this be appended straight to a program's last operand. The condition is
// the constant 1, so the jump to -1, the halting target, is always taken.
const std::string kHalt = " if @ 1 @ -1";

// One program and what both loops must make of it. Output written before a fault still counts, so
// a faulting row can expect text too.
struct Run {
  std::string program;
  std::string outcome;  // "halt" or the verdict message
  std::string output;
};

void PrintTo(const Run& c, std::ostream* os) { *os << ::testing::PrintToString(c.program.substr(0, 40)); }

class Programs : public Interpreter, public ::testing::WithParamInterface<Run> {};

// Each program gets no characters and the integers 7 and 8. Output is compared after each loop, so
// a second run must not see what the first one wrote.
TEST_P(Programs, EndAndWriteAsExpected) {
  for (const Loop loop : {Loop::Fast, Loop::Reference}) {
    EXPECT_EQ(outcome(GetParam().program, "", {7, 8}, loop), GetParam().outcome) << GetParam().program;
    EXPECT_EQ(output(), GetParam().output) << GetParam().program;
  }
}

// Worked values: putc keeps the low byte, so 321 - 256 = 65 prints A and -1 prints 0xFF;
// arithmetic wraps at 32 bits, so 65536 * 65536 gives 0. Jump targets count instructions from 1:
// with 4 in cell 7, the jump skips "puti @ 1" and lands on "puti @ 2". The row of "if @ 0" shows
// that a jump not taken never has its target examined, even when that target is cell -5.
INSTANTIATE_TEST_SUITE_P(
    Effects, Programs,
    ::testing::Values(Run{"= $ 0 @ 72 putc $ 0" + kHalt, "halt", "H"},
                      Run{"putc @ 321 putc @ -1 puti @ -5" + kHalt, "halt", "A\xff-5"},
                      Run{"+ @ 2147483647 @ 1 $ 0 puti $ 0" + kHalt, "halt", "-2147483648"},
                      Run{"- @ -2147483648 @ 1 $ 0 puti $ 0" + kHalt, "halt", "2147483647"},
                      Run{"* @ 65536 @ 65536 $ 0 puti $ 0 * @ -3 @ 5 $ 0 puti $ 0" + kHalt, "halt", "0-15"},
                      Run{"< @ -1 @ 0 $ 0 puti $ 0 < @ 0 @ -1 $ 0 puti $ 0 == @ 4 @ 4 $ 0 puti $ 0" + kHalt, "halt",
                          "101"},
                      Run{"= $ 8388607 @ 9 puti $ 8388607" + kHalt, "halt", "9"},
                      Run{"= $ 3 @ 100 = # 3 @ 5 puti $ 100" + kHalt, "halt", "5"},
                      Run{"= $ 7 @ 4 if @ 1 $ 7 puti @ 1 puti @ 2" + kHalt, "halt", "2"},
                      Run{"= $ 7 @ 9 = $ 9 @ 5 if @ 1 # 7 puti @ 1 puti @ 2" + kHalt, "halt", "2"},
                      Run{"if @ 0 @ -1 if @ 0 $ -5 if @ 0 @ 0 puti @ 1" + kHalt, "halt", "1"},
                      Run{"geti $ 0 geti $ 1 - $ 0 $ 1 $ 2 puti $ 2" + kHalt, "halt", "-1"},
                      Run{"getc $ 0 getc $ 1 puti $ 0 puti $ 1" + kHalt, "halt", "2626"}));

// Cell 8388607 is the last valid one, so 8388608 and -1 fault whether read, written or reached
// through #. Running off the end is a fault as well, which is why "putc @ 65" prints A first. In
// the last row cell 0 still holds 0, so # 0 yields the target 0, which is no instruction.
INSTANTIATE_TEST_SUITE_P(
    Faults, Programs,
    ::testing::Values(
        Run{"", "Runtime Error", ""}, Run{"putc @ 65", "Runtime Error", "A"},
        Run{"= $ 8388608 @ 1" + kHalt, "Runtime Error", ""}, Run{"= $ -1 @ 1" + kHalt, "Runtime Error", ""},
        Run{"puti $ 8388608" + kHalt, "Runtime Error", ""}, Run{"= $ 0 @ -1 puti # 0" + kHalt, "Runtime Error", ""},
        Run{"= $ 0 @ 8388608 = # 0 @ 1" + kHalt, "Runtime Error", ""}, Run{"puti # -1" + kHalt, "Runtime Error", ""},
        Run{"= @ 5 @ 1" + kHalt, "Runtime Error", ""}, Run{"+ @ 1 @ 1 @ 0" + kHalt, "Runtime Error", ""},
        Run{"getc @ 0" + kHalt, "Runtime Error", ""}, Run{"/ @ 1 @ 0 $ 0" + kHalt, "Runtime Error", ""},
        Run{"if @ 1 @ 0", "Runtime Error", ""}, Run{"if @ 1 @ -2", "Runtime Error", ""},
        Run{"if @ 1 @ 3 puti @ 1", "Runtime Error", ""}, Run{"if @ 1 $ 8388608" + kHalt, "Runtime Error", ""},
        Run{"= $ 0 @ 5 if @ 1 $ 0 puti @ 1", "Runtime Error", ""},
        Run{"putc @ 1 if @ 1 # 0", "Runtime Error", "\x01"}));

class BothLoops : public Interpreter, public ::testing::WithParamInterface<Loop> {
 protected:
  // Hides the base version so that a test body names no loop; the parameter supplies it.
  std::string outcome(const std::string& text, std::string chars = {}, std::deque<std::int32_t> ints = {}) {
    return Interpreter::outcome(text, std::move(chars), std::move(ints), GetParam());
  }
  // Runs the program already in place without parsing again, so a test can damage single
  // instructions after parse().
  void run_parsed() {
    if (GetParam() == Loop::Fast)
      run(io_);
    else
      end_with_verdict(run_reference(io_));
  }
};

INSTANTIATE_TEST_SUITE_P(Loops, BothLoops, ::testing::Values(Loop::Fast, Loop::Reference));

// The same program is run with and without an integer waiting. With none, the exhausted input must
// be what surfaces, not the constant destination, which proves that the read comes first.
TEST_P(BothLoops, InputIsConsumedBeforeTheDestinationIsExamined) {
  EXPECT_EQ(outcome("geti @ 5" + kHalt, "", {3}), "Runtime Error");
  EXPECT_THROW(outcome("geti @ 5" + kHalt), NoIntegerLeft);
}

// The expected text is four numbers run together: -128 for byte 0x80, 10 for the line feed, then
// 26 twice, since reading past the end can be repeated.
TEST_P(BothLoops, GetcStoresSignedBytesAnd26AtTheEnd) {
  EXPECT_EQ(outcome("getc $ 0 puti $ 0 getc $ 0 puti $ 0 getc $ 0 puti $ 0 getc $ 0 puti $ 0" + kHalt, "\x80\n"),
            "halt");
  EXPECT_EQ(output(), "-128102626");
}

// The values are planted in the decoded code, which is indexed from 1. The output "1" shows that
// code[2] faults only when it is reached, after the first puti has taken effect.
TEST_P(BothLoops, UnknownOpcodesAndModesFault) {
  parse("puti @ 1 puti @ 2" + kHalt);
  code[2].opcode = 13;
  EXPECT_EQ(verdict_of([&] { run_parsed(); }).message, "Runtime Error");
  EXPECT_EQ(output(), "1");
  parse("puti @ 1" + kHalt);
  code[1].operand[0].mode = 3;
  EXPECT_EQ(verdict_of([&] { run_parsed(); }).message, "Runtime Error");
}

struct Division {
  int a, b, result;
};

void PrintTo(const Division& d, std::ostream* os) { *os << d.a << " / " << d.b; }

class DivisionRule : public Interpreter, public ::testing::WithParamInterface<Division> {};

TEST_P(DivisionRule, MatchesTheWorkedTable) {
  const Division d = GetParam();
  for (const Loop loop : {Loop::Fast, Loop::Reference}) {
    EXPECT_EQ(
        outcome("/ @ " + std::to_string(d.a) + " @ " + std::to_string(d.b) + " $ 0 puti $ 0" + kHalt, {}, {}, loop),
        "halt");
    EXPECT_EQ(output(), std::to_string(d.result));
  }
}

// Every row fits one rule: a dividend of zero or more truncates toward zero, and a negative one
// gives (a + 1) / b - 1, also truncated. So -7 / 2 is -6 / 2 - 1 = -4, and -6 / -2 is -5 / -2 - 1
// = 1, not 3. For INT32_MIN / -1 it gives 2147483647 - 1, which stays in range.
INSTANTIATE_TEST_SUITE_P(Table, DivisionRule,
                         ::testing::Values(Division{7, 2, 3}, Division{-7, 2, -4}, Division{-1, 2, -1},
                                           Division{-4, 2, -2}, Division{-8, 3, -3}, Division{7, -2, -3},
                                           Division{0, -3, 0}, Division{-7, -2, 2}, Division{-6, -2, 1},
                                           Division{-1, -1, -1}, Division{INT32_MIN, -1, 2147483646},
                                           Division{INT32_MAX, -1, -INT32_MAX}, Division{INT32_MIN, 1, INT32_MIN}));

// A loop of three instructions run n times, then `last`: 3n + 1 executed
// instructions when `last` halts.
std::string loop_then(int n, const std::string& last) {
  // The count starts from whatever cell 0 holds, so it relies on memory being zero at the start.
  // The jump back is taken n - 1 times, and `last` begins at instruction 4.
  return "+ $ 0 @ 1 $ 0 < $ 0 @ " + std::to_string(n) + " $ 1 if $ 1 @ 1 " + last;
}

TEST_P(BothLoops, TheBudgetIsTenMillionExecutedInstructionsExactly) {
  EXPECT_EQ(outcome("if @ 1 @ 1"), "Time Limit Exceeded");
  EXPECT_EQ(outcome(loop_then(3'333'333, "if @ 1 @ -1")), "halt");                           // halts on step 10,000,000
  EXPECT_EQ(outcome(loop_then(3'333'333, "= $ 5 @ 0 if @ 1 @ -1")), "Time Limit Exceeded");  // would halt on 10,000,001
  // A fault on the last allowed step must win over the time limit.
  EXPECT_EQ(outcome(loop_then(3'333'333, "if @ 1 @ 0")), "Runtime Error");  // step 10,000,000 jumps nowhere
  EXPECT_EQ(outcome(loop_then(3'333'332, "= $ 5 @ 0 = $ 5 @ 0 if @ 1 @ -1")), "halt");
  // The last four allowed steps begin a straight run of six: a fault inside
  // them counts, one after them comes too late.
  const std::string assign = "= $ 5 @ 0 ", bad = "= $ 8388608 @ 0 ";
  // The loop uses 3 * 3,333,332 = 9,999,996 steps here and falls through on its last one. The bad
  // assignment is then step 9,999,998 in this line, 10,000,000 in the next and 10,000,001 in the
  // third, where the budget ends the run first.
  EXPECT_EQ(outcome(loop_then(3'333'332, assign + bad + assign + assign + assign + kHalt)), "Runtime Error");
  EXPECT_EQ(outcome(loop_then(3'333'332, assign + assign + assign + bad + assign + kHalt)), "Runtime Error");
  EXPECT_EQ(outcome(loop_then(3'333'332, assign + assign + assign + assign + bad + kHalt)), "Time Limit Exceeded");
}

}  // namespace
