// trace as a setter runs it: the summary of every kind of end, the trace
// lines and their options, programs from machine text, a map or assembly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_session.h"
#include "process.h"

namespace {

// Holds no state: a Session carries all that one test needs, from the arguments and program text
// to the expected streams and exit code.
class TraceSessions : public ::testing::TestWithParam<Session> {};

TEST_P(TraceSessions, WriteStreamsAndExit) { expect_session(TRACE, GetParam()); }

// Starts with a space so that it can be appended straight to a program's text. The condition is
// the constant 1, so the jump to -1, which halts, is taken.
const std::string kHalt = " if @ 1 @ -1";
const std::string kPastEnd = "why: ran past the last instruction: a program ends by a jump to -1\n";
const std::string kRuntimeError = "message: wrong answer Runtime Error\n";

// Twelve instructions in a loop that never ends: 1 and 2 run once, 3 to 12
// share the other 9999998 steps, 3 to 10 once more than 11 and 12.
const std::string kLongLoop =
    "= $ 0 @ 0 = $ 1 @ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 "
    "+ $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 + $ 0 @ 1 $ 0 if @ 1 @ 3";

// The exit code follows the verdict: 0 for a halt, 1 for a wrong answer, 2 for a wrong output
// format, 3 for a failure. A faulting instruction counts as a step, so the bad address in
// instruction 2 gives 2 steps, while the empty program has 0 and no instruction line. In the long
// loop, 9999998 steps over 10 instructions make 999999 full rounds and 8 more steps, hence 1000000
// for 3 to 10; equal counts are listed by instruction number, and 1 and 2 drop off the list of
// ten.
INSTANTIATE_TEST_SUITE_P(
    Summaries, TraceSessions,
    ::testing::Values(
        Session{
            "Halt", {"{prog}"}, "= $ 0 @ 72 putc $ 0" + kHalt, "", "H", "outcome: halted\nsteps: 3 of 10000000\n", 0},
        Session{"EmptyProgram",
                {"{prog}"},
                " \n",
                "",
                "",
                "outcome: fault\nsteps: 0 of 10000000\nwhy: the program has no instructions\n" + kRuntimeError,
                1},
        Session{"PastTheLastInstruction",
                {"{prog}"},
                "putc @ 65",
                "",
                "A",
                "outcome: fault\nsteps: 1 of 10000000\ninstruction: 1: putc @ 65\n" + kPastEnd + kRuntimeError,
                1},
        Session{"DirectAddressOutsideMemory",
                {"{prog}"},
                "= $ 0 @ 1 = $ 8388608 @ 2" + kHalt,
                "",
                "",
                "outcome: fault\nsteps: 2 of 10000000\ninstruction: 2: = $ 8388608 @ 2\n"
                "why: operand 1, $ 8388608: address 8388608 is outside memory 0..8388607\n" +
                    kRuntimeError,
                1},
        Session{"IndirectCellHoldsABadAddress",
                {"{prog}"},
                "= $ 7 @ -1 puti # 7" + kHalt,
                "",
                "",
                "outcome: fault\nsteps: 2 of 10000000\ninstruction: 2: puti # 7\n"
                "why: operand 1, # 7: cell 7 holds -1, an address outside memory 0..8388607\n" +
                    kRuntimeError,
                1},
        Session{"ImmediateDestination",
                {"{prog}"},
                "+ @ 1 @ 2 @ 3" + kHalt,
                "",
                "",
                "outcome: fault\nsteps: 1 of 10000000\ninstruction: 1: + @ 1 @ 2 @ 3\n"
                "why: operand 3, @ 3, is a destination: a constant cannot be written\n" +
                    kRuntimeError,
                1},
        Session{"ZeroDivisor",
                {"{prog}"},
                "/ @ 7 $ 3 $ 0" + kHalt,
                "",
                "",
                "outcome: fault\nsteps: 1 of 10000000\ninstruction: 1: / @ 7 $ 3 $ 0\n"
                "why: operand 2, $ 3: the divisor is 0\n" +
                    kRuntimeError,
                1},
        Session{"JumpOutsideTheProgram",
                {"{prog}"},
                "= $ 4 @ 3 if @ 1 $ 4",
                "",
                "",
                "outcome: fault\nsteps: 2 of 10000000\ninstruction: 2: if @ 1 $ 4\n"
                "why: operand 2, $ 4: jump to 3, outside the program 1..2 (-1 halts)\n" +
                    kRuntimeError,
                1},
        Session{"BudgetShowsTheTenMostExecuted",
                {"{prog}"},
                kLongLoop,
                "",
                "",
                "outcome: budget exhausted\nsteps: 10000000 of 10000000\nmost executed:\n"
                "   1000000  3: + $ 0 @ 1 $ 0\n   1000000  4: + $ 0 @ 1 $ 0\n   1000000  5: + $ 0 @ 1 $ 0\n"
                "   1000000  6: + $ 0 @ 1 $ 0\n   1000000  7: + $ 0 @ 1 $ 0\n   1000000  8: + $ 0 @ 1 $ 0\n"
                "   1000000  9: + $ 0 @ 1 $ 0\n   1000000  10: + $ 0 @ 1 $ 0\n    999999  11: + $ 0 @ 1 $ 0\n"
                "    999999  12: if @ 1 @ 3\nmessage: wrong answer Time Limit Exceeded\n",
                1},
        Session{"RejectedIntegerShowsItsInstruction",
                {"{prog}"},
                "geti $ 0 geti $ 1" + kHalt,
                "12 x",
                "",
                "outcome: input rejected\nsteps: 2 of 10000000\ninstruction: 2: geti $ 1\n"
                "message: wrong output format Expected integer, but \"x\" found\n",
                2},
        Session{"MalformedProgram",
                {"{prog}"},
                "putc @ 1 bad",
                "",
                "",
                "outcome: program rejected\nsteps: 0 of 10000000\nmessage: FAIL invalid instruction type \"bad\"\n",
                3}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// Runs the real program with the given words after its path. The input defaults to empty, so a
// machine that reads meets the end at once.
ProcessResult trace(const std::vector<std::string>& args, const std::string& input = {}) {
  std::vector<std::string> argv{TRACE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv, input);
}

// Reads a byte, adds one, stores it through a pointer cell and prints it.
const std::string kPlusOne = "getc $ 0 + $ 0 @ 1 $ 1 = $ 2 @ 1 putc # 2 if @ 1 @ -1";

// A line gives the step, the instruction and its text, then the values read, the input or output,
// and the cell written. In step 4 cell 2 holds 1, so # 2 leads to cell 1 with 65 + 1 = 66, shown
// as #2->1=66. The machine's output goes to standard output and the trace to standard error, so
// each can be compared whole.
TEST(Trace, ALinePerStepWithReadsInputOutputAndWrites) {
  TempDir dir;
  const ProcessResult r = trace({"--trace", dir.write("p.txt", kPlusOne)}, "A");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "B");
  EXPECT_EQ(r.err,
            "step 1 instr 1: getc $ 0 | in 65 'A' | [0]:=65\n"
            "step 2 instr 2: + $ 0 @ 1 $ 1 | $0=65 | @1 | [1]:=66\n"
            "step 3 instr 3: = $ 2 @ 1 | @1 | [2]:=1\n"
            "step 4 instr 4: putc # 2 | #2->1=66 | out 66 'B'\n"
            "step 5 instr 5: if @ 1 @ -1 | @1 | @-1\n"
            "outcome: halted\nsteps: 5 of 10000000\n");
}

TEST(Trace, LimitAndRangeChooseTheStepsTraced) {
  TempDir dir;
  const std::string program = dir.write("p.txt", kPlusOne);
  const std::string summary = "outcome: halted\nsteps: 5 of 10000000\n";
  // No --trace is given: --limit implies it. The limit ends the trace lines but not the run, which
  // still takes all 5 steps.
  ProcessResult r = trace({"--limit", "2", program}, "A");
  EXPECT_EQ(r.err,
            "step 1 instr 1: getc $ 0 | in 65 'A' | [0]:=65\n"
            "step 2 instr 2: + $ 0 @ 1 $ 1 | $0=65 | @1 | [1]:=66\n" +
                summary);
  r = trace({"--only", "3:4", program}, "A");
  EXPECT_EQ(r.err,
            "step 3 instr 3: = $ 2 @ 1 | @1 | [2]:=1\n"
            "step 4 instr 4: putc # 2 | #2->1=66 | out 66 'B'\n" +
                summary);
  // The limit counts lines written, not steps executed: step 3 is the first inside the range, so
  // it is the one shown.
  r = trace({"--only", "3:4", "--limit", "1", program}, "A");
  EXPECT_EQ(r.err, "step 3 instr 3: = $ 2 @ 1 | @1 | [2]:=1\n" + summary);
  r = trace({"--only", "5", program}, "A");
  EXPECT_EQ(r.err, "step 5 instr 5: if @ 1 @ -1 | @1 | @-1\n" + summary);
  // The machine ran in full although a single step was traced.
  EXPECT_EQ(r.out, "B");
}

// The putc has not run, so standard output is empty, and the cells show what the three steps
// before it left: 65 read, 66 computed, and the pointer 1. Ending at a stop the user asked for is
// a success, hence exit code 0.
TEST(Trace, StopAtShowsTheStateBeforeTheInstruction) {
  TempDir dir;
  const ProcessResult r = trace({"--stop-at", "4", dir.write("p.txt", kPlusOne)}, "A");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "outcome: stopped\nsteps: 3 of 10000000\nstopped before: 4: putc # 2\n"
            "non-zero cells: 3: 0=65 1=66 2=1\n");
}

// geti does not accept the leading plus. The trace line is begun before the read, so when the
// verdict cuts the step short, the line still needs its newline; without it the summary would
// start in the middle of that line. The step counts although it stored nothing.
TEST(Trace, AStepCutShortByRejectedInputEndsItsLine) {
  TempDir dir;
  const ProcessResult r = trace({"--trace", dir.write("p.txt", "geti $ 0 if @ 1 @ -1")}, "+1");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "step 1 instr 1: geti $ 0\noutcome: input rejected\nsteps: 1 of 10000000\n"
            "instruction: 1: geti $ 0\nmessage: wrong output format Expected integer, but \"+1\" found\n");
}

TEST(Trace, AsScorerPrintsTheRecordAndWritesNone) {
  TempDir dir;
  // Writes "ok", a newline and "ok" again. The last line has no newline and still counts, which
  // makes 2.
  const std::string program = dir.write("p.txt", "putc @ 111 putc @ 107 putc @ 10 putc @ 111 putc @ 107 if @ 1 @ -1");
  // The file is empty because the program reads nothing, but it has to exist: a missing one is
  // rejected before the first step.
  const std::string output = dir.write("out.txt", "");
  const CheckerSandbox sandbox(dir);
  const ProcessResult r = sandbox.run({TRACE, "--scorer", program, output});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "ok\nok");
  EXPECT_EQ(r.err,
            "outcome: halted\nsteps: 6 of 10000000\nok lines: 2\n"
            "message: points 0.20 there are 2 lines \"ok\"\nscore: 2\n");
  // The score is told on standard error alone; a run of the tracer must leave no record file
  // behind.
  EXPECT_FALSE(sandbox.record_exists());
}

TEST(Trace, AsScorerAMissingOutputFileHasNoScoreLine) {
  TempDir dir;
  // path() is used rather than write(), so that the file does not exist.
  const std::string missing = dir.path("missing.out");
  const ProcessResult r = trace({"--scorer", dir.write("p.txt", "if @ 1 @ -1"), missing});
  EXPECT_EQ(r.exit_code, 2);
  // The whole of standard error is compared, which is how the absence of a score line is checked.
  // The steps are 0 because the verdict falls before the first instruction.
  EXPECT_EQ(r.err,
            "outcome: input rejected\nsteps: 0 of 10000000\n"
            "message: wrong output format File not found: \"" +
                missing + "\"\n");
}

// A byte 255 is -1 for run and 26 for scorer, from a file as from standard input.
TEST(Trace, Byte255ReadsAsRunOrScorerReadsIt) {
  TempDir dir;
  const std::string program = dir.write("p.txt", "getc $ 0 puti $ 0 if @ 1 @ -1");
  const std::string input = dir.write("in.txt", "\xff");
  const std::string output = dir.path("out.txt");
  // With --output the machine's text goes to the file, so standard output must stay empty and the
  // result is read back from there.
  ProcessResult r = trace({"--input", input, "--output", output, program});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(output), "-1");
  // The same file now takes the place of the contestant's output, and the same program prints
  // another number for the same byte.
  r = trace({"--scorer", program, input});
  EXPECT_EQ(r.out, "26");
}

// "-" is standard input wherever a file is read, and the console for --input
// and --output.
TEST(Trace, DashIsStandardInputWhereAFileIsRead) {
  TempDir dir;
  const std::string input = dir.write("in.txt", "A");
  // The program itself comes through standard input here. That is allowed because --input takes
  // the machine's input from a file, which leaves one reader of standard input.
  ProcessResult r = trace({"--input", input, "--output=-", "-"}, kPlusOne);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "B");
  // The name "-" has no .asm ending, so --asm has to say that the text is assembly. The "-" also
  // stands after --, where it must still mean standard input.
  r = trace({"--asm", "--input=" + input, "--", "-"}, "getc $ 0\nputc $ 0\nhalt\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "A");
  // As scorer, the contestant's output from standard input reads as the file does.
  r = trace({"--scorer", dir.write("p.txt", "getc $ 0 puti $ 0 if @ 1 @ -1"), "-"}, "\xff");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "26");
  // Here --input - is the console, which is standard input again, and the map wants it too: two
  // readers, so the command line is refused with exit code 4.
  r = trace({"--input", "-", "--map", "-", dir.path("p.txt")});
  EXPECT_EQ(r.exit_code, 4);
  // Searching backwards from position 0 can match at the very start alone, so this checks the
  // beginning of the message and leaves the rest open.
  EXPECT_EQ(r.err.rfind("trace: standard input can be read once: ", 0), 0u) << r.err;
}

TEST(Trace, HelpListsEveryOptionAndVersionNamesThePackage) {
  ProcessResult r = trace({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // Help that was asked for goes to standard output and succeeds; the usage text after a refusal
  // goes to standard error.
  EXPECT_EQ(r.err, "");
  // Compared character by character, so a new or reworded option has to be changed here as well.
  // The first two lines also appear in kUsage below, which must change along with them.
  EXPECT_EQ(r.out,
            "usage: trace [options] PROGRAM                        as run: standard input and output\n"
            "       trace [options] --scorer INPUT OUTPUT [ANSWER] as scorer: the contestant's OUTPUT is read\n"
            "options:\n"
            "  --scorer        run as scorer: the operands are INPUT OUTPUT [ANSWER]\n"
            "  --input FILE    as run: read the machine's input from FILE\n"
            "  --output FILE   as run: write the machine's output to FILE\n"
            "  --map FILE      the program is machine text and FILE the assembler's map of it\n"
            "  --asm           the program is assembly source (the default for a name ending in .asm)\n"
            "  --trace         write one line per executed step on standard error\n"
            "  --limit N       trace at most N steps (implies --trace)\n"
            "  --only RANGE    trace only the instructions A:B, A:, :B or A (implies --trace)\n"
            "  --stop-at STOP  end the run before a step: an instruction, #N (the Nth time) and CELL=VALUE,\n"
            "                  joined by commas\n"
            "  --help          write this help and exit\n"
            "  --version       write the version and exit\n"
            "an instruction is a number, a label or a source line @LINE\n"
            "- is standard input as PROGRAM, the map, or INPUT or OUTPUT of --scorer; as --input or\n"
            "--output it is the console\n");
  r = trace({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  // KIT_VERSION is a string literal that the compiler joins to its neighbours, so the expected
  // text follows the build's version.
  EXPECT_EQ(r.out, "trace " KIT_VERSION "\n");
  EXPECT_EQ(r.err, "");
}

const std::string kDoubling = "; doubles a number\n.cell n\n  geti $ n\ntwice:\n  + $ n $ n $ n\n  puti $ n\n  halt\n";

TEST(Trace, AssemblySpeaksInSourceLinesLabelsAndCellNames) {
  TempDir dir;
  const std::string source = dir.write("t.asm", kDoubling);
  ProcessResult r = trace({"--trace", source}, "21");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "42");
  // The source is named by the path given on the command line, which lies in a temporary
  // directory, so the expected text is put together at run time.
  const std::string at = " at " + source + ":";
  EXPECT_EQ(r.err, "step 1 instr 1" + at +
                       "3:3: geti $ 0 | in 21 | [0(n)]:=21\n"
                       "step 2 instr 2" +
                       at +
                       "5:3 (twice): + $ 0 $ 0 $ 0 | $0(n)=21 | $0(n)=21 | [0(n)]:=42\n"
                       "step 3 instr 3" +
                       at +
                       "6:3: puti $ 0 | $0(n)=42 | out 42\n"
                       "step 4 instr 4" +
                       at +
                       "7:3: if @ 1 @ -1 | @1 | @-1\n"
                       "outcome: halted\nsteps: 4 of 10000000\n");
  // A label serves as a stop just as a number does. One step has run, so n holds the 21 that was
  // read and has not been doubled yet.
  r = trace({"--stop-at", "twice", source}, "21");
  EXPECT_EQ(r.err, "outcome: stopped\nsteps: 1 of 10000000\nstopped before: 2" + at +
                       "5:3 (twice): + $ 0 $ 0 $ 0\n"
                       "source: + $ n $ n $ n\ncell n (0): 21\nnon-zero cells: 1: 0=21\n");
}

TEST(Trace, AMapNamesTheFaultingCellAndShowsTheSourceBesideIt) {
  TempDir dir;
  // Written into the directory of the map, which names it without a path: the tracer looks for the
  // source beside the map, and the source line in the summary depends on finding it.
  dir.write("src.asm", "; a pointer that points nowhere\nstart: = $ ptr @ -1\n  puti # ptr\n  halt\n");
  const std::string map = dir.write("prog.map",
                                    "regmachine-map 1\nf\tsrc.asm\ni\t1\t2\t8\tstart\ni\t2\t3\t3\t\ni\t3\t4\t3\t\n"
                                    "c\tptr\t0\t1\n");
  const std::string program = dir.write("prog.txt", "= $ 0 @ -1\nputi # 0\nif @ 1 @ -1\n");
  const ProcessResult r = trace({"--map", map, program});
  EXPECT_EQ(r.exit_code, 1);
  // Step 1 stores -1 in cell 0 and step 2 uses it as an address, so the fault is at instruction 2.
  // The reason names both the operand and the cell by ptr, while the instruction keeps its machine
  // text.
  EXPECT_EQ(r.err,
            "outcome: fault\nsteps: 2 of 10000000\ninstruction: 2 at src.asm:3:3: puti # 0\nsource: puti # ptr\n"
            "why: operand 1, # 0 (ptr): cell 0 (ptr) holds -1, an address outside memory 0..8388607\n"
            "message: wrong answer Runtime Error\n");
}

// One command line that must end in exit code 4. Another test source has a different struct of
// this name; both sit in unnamed namespaces, so they do not clash.
struct Refusal {
  std::string name;
  std::vector<std::string> args;  // "{prog}", "{map}", "{asm}": the files of the test
  std::string map;
  // Just the end is compared, because some messages begin with the path of a temporary file.
  std::string err_end;  // how standard error ends
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; for a struct it
// cannot print, it would dump the raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class TraceRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(TraceRefusals, SayWhyAndExit4) {
  const Refusal& c = GetParam();
  TempDir dir;
  // Two instructions, which several expectations rely on: --stop-at 3 names none, 2:1 runs
  // backwards, and a map of one instruction does not fit.
  const std::string program = dir.write("prog.txt", "geti $ 0 if @ 1 @ -1");
  // Written for every case, empty where the case gives no map text; it is read when the arguments
  // contain {map}.
  const std::string map = dir.write("prog.map", c.map);
  // The jump goes to a label that is not defined, so this source cannot be assembled.
  const std::string source = dir.write("bad.asm", "  geti $ 0\n  jmp @ nowhere\n");
  std::vector<std::string> argv{TRACE};
  for (const std::string& a : c.args)
    argv.push_back(a == "{prog}" ? program : a == "{map}" ? map : a == "{asm}" ? source : a);
  // The 5 is an integer the program would accept: were a command line let through, the run would
  // halt with exit code 0 and the check below would fail.
  const ProcessResult r = run_process(argv, "5");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out, "");
  const std::string err_end = c.err_end;
  // The subtraction below is unsigned: with a shorter text it would wrap round to a huge position
  // and substr would throw, so the test has to stop here.
  ASSERT_GE(r.err.size(), err_end.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - err_end.size()), err_end) << r.err;
}

// Standard error must end with these two lines, so a refusal does not go on to the list of options
// that --help prints.
const std::string kUsage =
    "usage: trace [options] PROGRAM                        as run: standard input and output\n"
    "       trace [options] --scorer INPUT OUTPUT [ANSWER] as scorer: the contestant's OUTPUT is read\n";

const std::string kTwoPlaces = "regmachine-map 1\nf\tx.asm\ni\t1\t1\t1\t\ni\t2\t2\t1\t\n";

// The first cases are settled by the command line alone. A range, a label or an instruction number
// can be judged once the program is loaded, and a map is checked for its first line, its order,
// its records and its fit with the program. Instruction 2 on the map's second line is out of order
// because the numbering starts at 1. The names become parts of test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceRefusals,
    ::testing::Values(
        Refusal{"NoProgram", {}, "", "trace: one PROGRAM file expected\n" + kUsage},
        Refusal{"TwoPrograms", {"{prog}", "{prog}"}, "", "trace: one PROGRAM file expected\n" + kUsage},
        Refusal{"ScorerWithoutOutput",
                {"--scorer", "{prog}"},
                "",
                "trace: --scorer takes INPUT OUTPUT [ANSWER]\n" + kUsage},
        Refusal{"UnknownOption", {"--fast", "{prog}"}, "", "trace: unknown option --fast\n" + kUsage},
        Refusal{"MissingValue", {"{prog}", "--stop-at"}, "", "trace: --stop-at needs a value\n" + kUsage},
        Refusal{"ValueToAFlag", {"--asm=yes", "{prog}"}, "", "trace: --asm takes no value\n" + kUsage},
        Refusal{"StandardInputTwice",
                {"-"},
                "",
                "trace: standard input can be read once: - names it for two files (as run, the machine's input is "
                "standard input unless --input names a file)\n" +
                    kUsage},
        Refusal{"LimitNotANumber", {"--limit=ten", "{prog}"}, "", "trace: --limit takes a number of steps\n"},
        Refusal{"NoSuchInstruction",
                {"--stop-at", "3", "{prog}"},
                "",
                "trace: --stop-at: no instruction 3 in the program\n"},
        Refusal{"RangeBackwards", {"--only", "2:1", "{prog}"}, "", "trace: --only: 2 comes after 1\n"},
        Refusal{"NoSuchLabel", {"--only", "loop", "{prog}"}, "", "trace: --only: no instruction loop in the program\n"},
        Refusal{
            "NotAMap", {"--map", "{map}", "{prog}"}, "i\t1\t1\t1\t\n", "(it must begin with \"regmachine-map 1\")\n"},
        Refusal{"MapOutOfOrder",
                {"--map", "{map}", "{prog}"},
                "regmachine-map 1\ni\t2\t1\t1\t\n",
                ": line 2: instruction 2 out of order\n"},
        Refusal{"MapOfAnotherProgram",
                {"--map", "{map}", "{prog}"},
                "regmachine-map 1\ni\t1\t1\t1\t\n",
                " describes 1 instructions, the program has 2\n"},
        Refusal{"MapRecordUnknown",
                {"--map", "{map}", "{prog}"},
                kTwoPlaces + "x\t1\n",
                ": line 5: unknown record \"x\"\n"},
        Refusal{"SourceThatDoesNotAssemble", {"{asm}"}, "", "bad.asm does not assemble\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
