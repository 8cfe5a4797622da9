// What the reference loop tells its observer: every step, operand read, cell
// written, input and output in order, and how and where a run ends.
#include <sstream>
#include <string>

#include "machine_fixture.h"

namespace {

const char* kind_name(IoKind kind) { return kind == IoKind::Char ? "char" : "int"; }

const char* fault_name(FaultKind kind) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a kind is added.
  switch (kind) {
    case FaultKind::EmptyProgram:
      return "empty program";
    case FaultKind::BadAddress:
      return "bad address";
    case FaultKind::ImmediateDestination:
      return "immediate destination";
    case FaultKind::ZeroDivisor:
      return "zero divisor";
    case FaultKind::JumpOutside:
      return "jump outside";
    case FaultKind::PastLastInstruction:
      return "past last instruction";
    case FaultKind::UnknownOpcode:
      return "unknown opcode";
    case FaultKind::UnknownMode:
      return "unknown mode";
  }
  return "?";
}

// One line per event.
class LoggingObserver final : public StepObserver {
 public:
  // The expected logs are compared as exact text, so a change of wording in any of these lines
  // must be repeated in the test's expected string.
  void step_started(std::int32_t step, std::int32_t instruction) override {
    log << "step " << step << " at " << instruction << "\n";
  }
  // `via` is the cell that held the address, or -1 when the operand is not indirect. An immediate
  // operand is logged with cell 0, which then means nothing.
  void operand_read(const OperandRead& r) override {
    log << "read " << r.slot << " mode " << r.mode << " cell " << r.address << " via " << r.pointer_cell << " = "
        << r.value << "\n";
  }
  void cell_written(std::int32_t address, std::int32_t value) override {
    log << "write " << address << " = " << value << "\n";
  }
  void input_read(IoKind kind, std::int32_t value) override { log << "in " << kind_name(kind) << " " << value << "\n"; }
  void output_written(IoKind kind, std::int32_t value) override {
    log << "out " << kind_name(kind) << " " << value << "\n";
  }
  void run_ended(const RunOutcome& o) override {
    // Counted as well as logged, so that a test can require exactly one end per run without
    // searching the log.
    ++ends;
    log << "end " << static_cast<int>(o.end) << " after " << o.steps << " at " << o.instruction << "\n";
  }
  std::ostringstream log;
  int ends = 0;
};

class ReferenceLoopTest : public Machine {
 protected:
  // Clears the memory first, since `data` is shared by all tests in the process. Unlike outcome(),
  // it catches nothing: a fault of the run comes back in the RunOutcome, while a text the parser
  // refuses would escape as an exception.
  RunOutcome observed(const std::string& text, std::string chars = {}, std::deque<std::int32_t> ints = {}) {
    io_ = RecordingIo(std::move(chars), std::move(ints));
    std::memset(data, 0, sizeof data);
    parse(text);
    return run_reference(io_, observer_);
  }
  LoggingObserver observer_;
};

// Cell 3 holds 100, so "# 3" stands for cell 100. getc puts 65 ('A') there, geti puts -2 in cell
// 4, and their sum 63 is written as the character '?', then 65 as a number, giving "?65". At the
// end cell 8 points to cell 5, whose -1 is the jump target that halts.
TEST_F(ReferenceLoopTest, ReportsEveryEventInOrder) {
  const RunOutcome o = observed(
      "= $ 3 @ 100 = # 3 @ 5 getc # 3 geti $ 4 + # 3 $ 4 $ 6 putc $ 6 puti # 3 = $ 5 @ -1 = $ 8 @ 5 if $ 6 # 8", "A",
      {-2});
  // A destination is not logged as an operand read, not even when its address comes from a
  // pointer: step 2 writes cell 100 with no mention of cell 3. The halting step is still counted,
  // so the run ends after 10.
  EXPECT_EQ(observer_.log.str(),
            "step 1 at 1\nread 1 mode 0 cell 0 via -1 = 100\nwrite 3 = 100\n"
            "step 2 at 2\nread 1 mode 0 cell 0 via -1 = 5\nwrite 100 = 5\n"
            "step 3 at 3\nin char 65\nwrite 100 = 65\n"
            "step 4 at 4\nin int -2\nwrite 4 = -2\n"
            "step 5 at 5\nread 0 mode 2 cell 100 via 3 = 65\nread 1 mode 1 cell 4 via -1 = -2\nwrite 6 = 63\n"
            "step 6 at 6\nread 0 mode 1 cell 6 via -1 = 63\nout char 63\n"
            "step 7 at 7\nread 0 mode 2 cell 100 via 3 = 65\nout int 65\n"
            "step 8 at 8\nread 1 mode 0 cell 0 via -1 = -1\nwrite 5 = -1\n"
            "step 9 at 9\nread 1 mode 0 cell 0 via -1 = 5\nwrite 8 = 5\n"
            "step 10 at 10\nread 0 mode 1 cell 6 via -1 = 63\nread 1 mode 2 cell 5 via 8 = -1\n"
            "end 0 after 10 at 10\n");
  EXPECT_EQ(o.end, RunEnd::Halt);
  EXPECT_EQ(io_.output, "?65");
}

struct FaultCase {
  std::string program;
  std::string expected;  // "kind slot address pointer_cell / steps at instruction"
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.program); }

class Faults : public ReferenceLoopTest, public ::testing::WithParamInterface<FaultCase> {};

// The single integer 3 is there for the geti row, so that a read made before the destination is
// checked would not raise NoIntegerLeft and hide the fault.
TEST_P(Faults, SayWhyWhereAndAfterHowManySteps) {
  const RunOutcome o = observed(GetParam().program, "", {3});
  // An assertion, since the fault's fields below are only of interest when the run ended in a
  // fault.
  ASSERT_EQ(o.end, RunEnd::Fault) << GetParam().program;
  std::ostringstream got;
  got << fault_name(o.fault.kind) << " " << o.fault.slot << " " << o.fault.address << " " << o.fault.pointer_cell
      << " / " << o.steps << " at " << o.instruction;
  EXPECT_EQ(got.str(), GetParam().expected) << GetParam().program;
  // A faulting run must also report its end to the observer, and only once.
  EXPECT_EQ(observer_.ends, 1);
}

// A slot of -1 means that no single operand is to blame. For an indirect operand the address is
// the one found in the pointer cell: "# 7" with 8388608 in cell 7 gives address 8388608 and
// pointer 7. For a bad jump the address field carries the target, even when it was read from a
// cell. Target -1 halts, but 0 and -2 are outside. "if @ 0 @ 5" does not jump, so its target goes
// unchecked and the run falls off the end. The faulting step is included in the count.
INSTANTIATE_TEST_SUITE_P(Table, Faults,
                         ::testing::Values(FaultCase{"", "empty program -1 0 -1 / 0 at 0"},
                                           FaultCase{"puti @ 1 = $ 8388608 @ 1", "bad address 0 8388608 -1 / 2 at 2"},
                                           FaultCase{"puti # -1", "bad address 0 -1 -1 / 1 at 1"},
                                           FaultCase{"= $ 0 @ -1 puti # 0", "bad address 0 -1 0 / 2 at 2"},
                                           FaultCase{"= $ 7 @ 8388608 = $ 1 # 7", "bad address 1 8388608 7 / 2 at 2"},
                                           FaultCase{"if @ 1 $ 8388608", "bad address 1 8388608 -1 / 1 at 1"},
                                           FaultCase{"+ @ 1 @ 1 @ 0", "immediate destination 2 0 -1 / 1 at 1"},
                                           FaultCase{"geti @ 5", "immediate destination 0 0 -1 / 1 at 1"},
                                           FaultCase{"/ @ 1 @ 0 $ 0", "zero divisor -1 0 -1 / 1 at 1"},
                                           FaultCase{"if @ 1 @ 0", "jump outside 1 0 -1 / 1 at 1"},
                                           FaultCase{"puti @ 1 if @ 1 @ 3", "jump outside 1 3 -1 / 2 at 2"},
                                           FaultCase{"if @ 1 @ -2", "jump outside 1 -2 -1 / 1 at 1"},
                                           FaultCase{"= $ 0 @ 5 if @ 1 $ 0 puti @ 1", "jump outside 1 5 -1 / 2 at 2"},
                                           FaultCase{"puti @ 1", "past last instruction -1 0 -1 / 1 at 1"},
                                           FaultCase{"if @ 0 @ 5", "past last instruction -1 0 -1 / 1 at 1"}));

// The parser cannot produce such values, so the parsed program is altered in place before each
// run.
TEST_F(ReferenceLoopTest, UnknownOpcodesAndModesAreNamed) {
  parse("puti @ 1 puti @ 2 if @ 1 @ -1");
  // 13 is the first number after the twelve known opcodes. It sits in the second instruction, so
  // one good step comes first and the faulting one brings the count to 2.
  code[2].opcode = 13;
  RunOutcome o = run_reference(io_, observer_);
  EXPECT_EQ(o.end, RunEnd::Fault);
  EXPECT_EQ(o.fault.kind, FaultKind::UnknownOpcode);
  EXPECT_EQ(o.steps, 2);
  // Parsing again restores the opcode changed above; otherwise the run would stop on that before
  // it reached the mode.
  parse("puti @ 1 puti @ 2 if @ 1 @ -1");
  code[2].operand[0].mode = 3;
  o = run_reference(io_, observer_);
  EXPECT_EQ(o.fault.kind, FaultKind::UnknownMode);
  EXPECT_EQ(o.fault.slot, 0);
}

// "if @ 1 @ 1" jumps to itself for ever, so only the budget can end it. The step numbered
// kStepBudget is still started and counted, and none is started after it.
TEST_F(ReferenceLoopTest, AnExhaustedBudgetEndsAfterTheLastAllowedStep) {
  // Keeps two numbers instead of a log, which would grow by several lines with each step of the
  // budget.
  struct LastStep final : StepObserver {
    void step_started(std::int32_t step, std::int32_t) override { last = step; }
    void run_ended(const RunOutcome& o) override { ended_after = o.steps; }
    std::int32_t last = 0, ended_after = 0;
  } observer;
  parse("if @ 1 @ 1");
  const RunOutcome o = run_reference(io_, observer);
  EXPECT_EQ(o.end, RunEnd::BudgetExhausted);
  EXPECT_EQ(o.steps, kStepBudget);
  EXPECT_EQ(o.instruction, 1);
  EXPECT_EQ(observer.last, kStepBudget);
  EXPECT_EQ(observer.ended_after, kStepBudget);
}

}  // namespace
