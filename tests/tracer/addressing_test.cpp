// trace addressed as a setter thinks of the program: by source line, label
// or number, in ranges open at either end; stops counted and conditional,
// and said when never reached; input shown as what it was; arrays of bytes
// as text; maps that know their source and their program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "process.h"

namespace {

// Lines 2 and 3 give instructions 1 (n) and 2 to 4 (msg); the loop prints
// 3, 2, 1: steps 5 to 13; step 14 halts.
const std::string kCountdown =
    "; counts down from 3\n"
    ".cell n = 3\n"
    ".array msg = \"hi\\n\"\n"
    "loop:\n"
    "  puti $ n\n"
    "  - $ n @ 1 $ n\n"
    "  if $ n @ loop\n"
    "  halt\n";
// Four steps fill the cells, three passes of the loop take three steps each, and the halt is the
// last: 4 + 9 + 1 = 14. The expected texts below quote the steps, lines and columns of kCountdown,
// so an edit to it must be carried through them.
const std::string kHalted = "outcome: halted\nsteps: 14 of 10000000\n";

class Countdown : public ::testing::Test {
 protected:
  // Takes the options by value and builds the whole command in that copy: the tracer first, the
  // source last, the options between them.
  ProcessResult trace(std::vector<std::string> args) {
    args.insert(args.begin(), TRACE);
    args.push_back(source_);
    return run_process(args);
  }
  // "instr N at SOURCE:" as a trace line or the summary shows instruction N.
  std::string at(int n) const { return "instr " + std::to_string(n) + " at " + source_ + ":"; }
  // The same place without "instr ", as the "stopped before:" and "not reached" lines write it.
  std::string place(int n) const { return std::to_string(n) + " at " + source_ + ":"; }

  // Must stay ahead of source_: members are initialized in the order they are declared, and
  // source_ writes its file through dir_.
  TempDir dir_;
  std::string source_ = dir_.write("t.asm", kCountdown);
};

TEST_F(Countdown, OnlyASourceLineTracesItsInstructions) {
  const ProcessResult r = trace({"--only", "@5"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "321");
  EXPECT_EQ(r.err, "step 5 " + at(5) + "5:3 (loop): puti $ 0 | $0(n)=3 | out 3\n" +  //
                       "step 8 " + at(5) + "5:3 (loop): puti $ 0 | $0(n)=2 | out 2\n" + "step 11 " + at(5) +
                       "5:3 (loop): puti $ 0 | $0(n)=1 | out 1\n" + kHalted);
}

TEST_F(Countdown, ALineOfSeveralInstructionsIsTracedWhole) {
  const ProcessResult r = trace({"--only", "@3"});
  // The string's three bytes become three instructions with a column each: h at 15, i at 16, and
  // the escape, one byte written as two characters, at 17.
  EXPECT_EQ(r.err, "step 2 " + at(2) + "3:15: = $ 1 @ 104 | @104 | [1(msg)]:=104\n" + "step 3 " + at(3) +
                       "3:16: = $ 2 @ 105 | @105 | [2(msg+1)]:=105\n" + "step 4 " + at(4) +
                       "3:17: = $ 3 @ 10 | @10 | [3(msg+2)]:=10\n" + kHalted);
}

TEST_F(Countdown, RangesOpenAtTheEndOrTheStart) {
  // Open at the end, the range takes in instructions 7 and 8. At step 13 n is 0, so the jump is
  // not taken and its target @5 is missing from that trace line.
  ProcessResult r = trace({"--only", "@7:"});
  EXPECT_EQ(r.err, "step 7 " + at(7) + "7:3: if $ 0 @ 5 | $0(n)=2 | @5\n" +  //
                       "step 10 " + at(7) + "7:3: if $ 0 @ 5 | $0(n)=1 | @5\n" + "step 13 " + at(7) +
                       "7:3: if $ 0 @ 5 | $0(n)=0\n" +  //
                       "step 14 " + at(8) + "8:3: if @ 1 @ -1 | @1 | @-1\n" + kHalted);
  r = trace({"--only", ":2"});
  EXPECT_EQ(r.err, "step 1 " + at(1) + "2:11: = $ 0 @ 3 | @3 | [0(n)]:=3\n" + "step 2 " + at(2) +
                       "3:15: = $ 1 @ 104 | @104 | [1(msg)]:=104\n" + kHalted);
  // A label and a line's last instruction; the number form as before.
  r = trace({"--only", "loop:@5", "--limit", "1"});
  // Both ends name instruction 5. The limit cuts the trace after step 5, leaving out steps 8 and
  // 11, while the run itself goes on to its halt at step 14.
  EXPECT_EQ(r.err, "step 5 " + at(5) + "5:3 (loop): puti $ 0 | $0(n)=3 | out 3\n" + kHalted);
  r = trace({"--only", "8"});
  EXPECT_EQ(r.err, "step 14 " + at(8) + "8:3: if @ 1 @ -1 | @1 | @-1\n" + kHalted);
}

TEST_F(Countdown, StopAtTheNthArrivalShowsAnArrayOfBytesAsText) {
  // The first arrival at the loop is step 5 and the second would be step 8, so the run stops with
  // 7 steps done. By then one 3 is printed and step 6 has lowered n to 2.
  const ProcessResult r = trace({"--stop-at", "loop,#2"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "3");
  EXPECT_EQ(r.err, "outcome: stopped\nsteps: 7 of 10000000\nstopped before: " + place(5) +
                       "5:3 (loop): puti $ 0\nsource: puti $ n\ncell n (0): 2\ncell msg (1): 104 105 10 \"hi\\n\"\n"
                       "non-zero cells: 4: 0=2 1=104 2=105 3=10\n");
}

TEST_F(Countdown, StopWhenACellHoldsAValue) {
  // The loop never writes msg, so this part is the same at each stop. The count of non-zero cells
  // follows it and does change: n drops out of the list when it reaches 0.
  const std::string state = "cell msg (1): 104 105 10 \"hi\\n\"\nnon-zero cells: ";
  // With no place given, the condition is tested before any instruction. Step 9 lowers n to 1, so
  // the stop falls before step 10, which is the if and not the top of the loop.
  ProcessResult r = trace({"--stop-at", "n=1"});
  EXPECT_EQ(r.out, "32");
  EXPECT_EQ(r.err, "outcome: stopped\nsteps: 9 of 10000000\nstopped before: " + place(7) +
                       "7:3: if $ 0 @ 5\nsource: if $ n @ loop\ncell n (0): 1\n" + state + "4: 0=1 1=104 2=105 3=10\n");
  // At a line, in either order; the condition is judged before the step.
  for (const std::string stop : {"@7,n=0", "n=0,@7"}) {
    r = trace({"--stop-at", stop});
    EXPECT_EQ(r.err, "outcome: stopped\nsteps: 12 of 10000000\nstopped before: " + place(7) +
                         "7:3: if $ 0 @ 5\nsource: if $ n @ loop\ncell n (0): 0\n" + state + "3: 1=104 2=105 3=10\n")
        << stop;
  }
  // An element of an array, written by step 4.
  r = trace({"--stop-at", "msg+2=10,#1"});
  // Cell 3, which is msg+2, gets its 10 at step 4, so the condition first holds before step 5. The
  // loop has not begun and n is still 3.
  EXPECT_EQ(r.err, "outcome: stopped\nsteps: 4 of 10000000\nstopped before: " + place(5) +
                       "5:3 (loop): puti $ 0\nsource: puti $ n\ncell n (0): 3\n" + state + "4: 0=3 1=104 2=105 3=10\n");
}

TEST_F(Countdown, AStopNeverReachedSaysHowNearItCame) {
  // The loop is entered three times, so a fourth arrival never comes. The run ends as it would
  // without the option, with exit code 0, and the summary gains one line.
  ProcessResult r = trace({"--stop-at", "loop,#4"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "321");
  EXPECT_EQ(r.err, "outcome: halted\nsteps: 14 of 10000000\nstop-at: not reached (loop,#4): instruction " + place(5) +
                       "5:3 (loop) ran 3 times\n");
  r = trace({"--stop-at", "@5,#2,n=1"});
  EXPECT_EQ(r.err, "outcome: halted\nsteps: 14 of 10000000\nstop-at: not reached (@5,#2,n=1): instruction " + place(5) +
                       "5:3 (loop) ran 3 times, with n=1 before 1 of them\n");
  // Without a place there is no instruction to report on, so the count is taken over all the steps
  // of the run.
  r = trace({"--stop-at", "n=7"});
  EXPECT_EQ(r.err, kHalted + "stop-at: not reached (n=7): n=7 held before 0 of the 14 steps\n");
}

// The refusals of values that are not of their form, and of names the
// program does not have.
struct Refusal {
  // Also becomes the name of the test, so it must be unique in the table and made of letters and
  // digits.
  std::string name;
  std::vector<std::string> args;  // "{asm}", "{txt}", "{dir}": the files of the test
  std::string err;                // standard error, whole
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, SayWhyAndExit4) {
  const Refusal& c = GetParam();
  TempDir dir;
  const std::string source = dir.write("t.asm", kCountdown);
  // Plain machine text, with no source lines and no cell names: the cases that need a map or
  // assembly to be refused run on this one.
  const std::string program = dir.write("t.txt", "puti @ 1 if @ 1 @ -1");
  std::vector<std::string> argv{TRACE};
  // A placeholder is replaced only when it is the whole argument; inside a longer one it would
  // reach the tracer as written.
  for (const std::string& a : c.args)
    argv.push_back(a == "{asm}" ? source : a == "{txt}" ? program : a == "{dir}" ? dir.path("") : a);
  const ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, 4);
  // Both programs print when they run, so an empty output goes with a refusal made before the run.
  EXPECT_EQ(r.out, "");
  std::string err = r.err;
  const std::string directory = dir.path("");
  // The folder's name differs from run to run, so it is turned back into its placeholder. Only the
  // first occurrence is replaced, which limits an expected text to one "{dir}".
  if (const std::size_t at = err.find(directory); at != std::string::npos) err.replace(at, directory.size(), "{dir}");
  EXPECT_EQ(err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        Refusal{"LeadingZero",
                {"--only", "03", "{asm}"},
                "trace: --only: '03' is not an instruction number: digits without a leading zero\n"},
        Refusal{"EmptyStop", {"--stop-at", "", "{asm}"}, "trace: --stop-at: an empty value names no instruction\n"},
        Refusal{"ColonAlone",
                {"--only", ":", "{asm}"},
                "trace: --only: ':' names no instruction: write A:B, A:, :B or A\n"},
        Refusal{"LimitWithLeadingZero", {"--limit", "03", "{asm}"}, "trace: --limit takes a number of steps\n"},
        Refusal{"LimitWithSign", {"--limit", "+5", "{asm}"}, "trace: --limit takes a number of steps\n"},
        Refusal{"NotAPlace",
                {"--stop-at", "lo-op", "{asm}"},
                "trace: --stop-at: 'lo-op' is neither an instruction number, a label nor a source line (@LINE)\n"},
        Refusal{"NotALine",
                {"--only", "@05", "{asm}"},
                "trace: --only: '@05' is not a source line: '@' and a line number, such as @14\n"},
        Refusal{"CountAlone",
                {"--stop-at", "#2", "{asm}"},
                "trace: --stop-at: a count needs an instruction or a condition to count\n"},
        Refusal{"CountZero",
                {"--stop-at", "loop,#0", "{asm}"},
                "trace: --stop-at: '#0' is not a count: '#' and a number from 1, such as #3 for the third "
                "arrival\n"},
        Refusal{"TwoPlaces", {"--stop-at", "loop,5", "{asm}"}, "trace: --stop-at: one instruction at most\n"},
        Refusal{"NotACondition",
                {"--stop-at", "n=07", "{asm}"},
                "trace: --stop-at: 'n=07' is not a condition: CELL=VALUE or ARRAY+OFFSET=VALUE, such as x=7 or "
                "buf+2=-1\n"},
        Refusal{"LineWithoutInstructions",
                {"--stop-at", "@4", "{asm}"},
                "trace: --stop-at: line 4 holds no instruction; the nearest that do are 3 and 5\n"},
        Refusal{"LineBeforeTheFirstInstruction",
                {"--only", "@1:", "{asm}"},
                "trace: --only: line 1 holds no instruction; the nearest that does is 2\n"},
        Refusal{"LinePastTheLastInstruction",
                {"--only", "@99", "{asm}"},
                "trace: --only: line 99 holds no instruction; the nearest that does is 8\n"},
        Refusal{"LineWithoutASource",
                {"--stop-at", "@1", "{txt}"},
                "trace: --stop-at: a source line needs assembly or a map\n"},
        Refusal{"UnknownCell", {"--stop-at", "zz=1", "{asm}"}, "trace: --stop-at: the map names no cell zz\n"},
        Refusal{"PastTheArray",
                {"--stop-at", "msg+3=0", "{asm}"},
                "trace: --stop-at: msg+3 is past the end of msg, of 3 cells\n"},
        Refusal{"ConditionWithoutAMap",
                {"--stop-at", "n=1", "{txt}"},
                "trace: --stop-at: a condition on a cell needs assembly or a map\n"},
        Refusal{"MapIsADirectory", {"--map", "{dir}", "{txt}"}, "trace: the map {dir} is a directory\n"},
        Refusal{"InputIsADirectory", {"--input", "{dir}", "{txt}"}, "trace: the input {dir} is a directory\n"},
        Refusal{"OutputIsADirectory", {"--output", "{dir}", "{txt}"}, "trace: the output {dir} is a directory\n"}),
    [](const auto& info) { return info.param.name; });

// The end of the input and a byte 255 read as the numbers of other bytes;
// the trace line tells them apart.
TEST(Input, TheEndAndByte255AreShownForWhatTheyAre) {
  TempDir dir;
  const std::string program = dir.write("p.txt", "getc $ 0 getc $ 0 if @ 1 @ -1");
  const std::string last = "step 3 instr 3: if @ 1 @ -1 | @1 | @-1\noutcome: halted\nsteps: 3 of 10000000\n";
  // The one byte of input is itself 26, the number that the end of input reads as, so the two
  // steps differ only in the note.
  ProcessResult r = run_process({TRACE, "--trace", program}, "\x1a");
  EXPECT_EQ(r.err,
            "step 1 instr 1: getc $ 0 | in 26 | [0]:=26\n"
            "step 2 instr 2: getc $ 0 | in 26 (end of input) | [0]:=26\n" +
                last);
  r = run_process({TRACE, "--trace", program}, "\xff");
  EXPECT_EQ(r.err,
            "step 1 instr 1: getc $ 0 | in -1 (byte 255) | [0]:=-1\n"
            "step 2 instr 2: getc $ 0 | in 26 (end of input) | [0]:=26\n" +
                last);
  // As scorer the bytes come from the output file, and byte 255 reads as 26 where the run above
  // gave -1. Nothing is printed, so no ok line is counted.
  r = run_process({TRACE, "--trace", "--scorer", program, dir.write("out.txt", "\xff")});
  EXPECT_EQ(r.err,
            "step 1 instr 1: getc $ 0 | in 26 (byte 255) | [0]:=26\n"
            "step 2 instr 2: getc $ 0 | in 26 (end of input) | [0]:=26\n" +
                last + "ok lines: 0\nmessage: points 0.0 there are 0 lines \"ok\"\nscore: 0\n");
}

// An expansion's instructions all show the line that wrote it.
TEST(Expansions, EveryInstructionShowsThePseudoInstructionsLine) {
  TempDir dir;
  // The mod becomes three instructions that work through a scratch cell: 17 / 5 = 3, 3 * 5 = 15,
  // 17 - 15 = 2. With the cell's own setting, puti and halt, that makes 6 steps.
  const std::string source = dir.write("m.asm", ".cell x = 17\n  mod $ x @ 5 $ x\n  puti $ x\n  halt\n");
  const ProcessResult r = run_process({TRACE, "--only", "@2", source});
  EXPECT_EQ(r.out, "2");
  const std::string at = " at " + source + ":2:3: ";
  EXPECT_EQ(r.err, "step 2 instr 2" + at + "/ $ 0 @ 5 $ 1 | $0(x)=17 | @5 | [1(.scratch)]:=3\n" + "step 3 instr 3" +
                       at + "* $ 1 @ 5 $ 1 | $1(.scratch)=3 | @5 | [1(.scratch)]:=15\n" + "step 4 instr 4" + at +
                       "- $ 0 $ 1 $ 0 | $0(x)=17 | $1(.scratch)=15 | [0(x)]:=2\n" +
                       "outcome: halted\nsteps: 6 of 10000000\n");
}

// FNV-1a of 64 bits, as the map's hashes are documented, written out here
// independently of the kit's own.
std::string fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  // The byte is mixed in before the multiplication, which is what sets FNV-1a apart from FNV-1.
  // The product wraps modulo 2^64, and unsigned char keeps bytes above 127 from being
  // sign-extended.
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  // Sixteen hexadecimal digits, zero-padded, and the terminating NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

class Maps : public ::testing::Test {
 protected:
  Maps() {
    // The members below are initialized before this body runs, so the source is already on disk.
    // The check is an EXPECT because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    const ProcessResult r = run_process({ASSEMBLE, "-o", program_, "--map", map_, source_});
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
  ProcessResult trace_with_map() { return run_process({TRACE, "--stop-at", "loop", "--map", map_, program_}); }

  TempDir dir_;
  std::string source_ = dir_.write("t.asm", kCountdown);
  std::string program_ = dir_.path("t.txt");
  std::string map_ = dir_.path("t.map");
};

TEST_F(Maps, RecordTheHashesOfTheSourceAndOfTheMachineText) {
  const std::string map = read_file(map_);
  // Compares the header alone, up to the first "i" record; the + 1 keeps the line feed before it.
  // With no such record, npos + 1 wraps to 0, the text is empty and the test fails.
  EXPECT_EQ(map.substr(0, map.find("\ni\t") + 1), "regmachine-map 2\nf\t" + source_ + "\ns\t" + fnv1a(kCountdown) +
                                                      "\nm\t" + fnv1a(read_file(program_)) + "\n");
}

TEST_F(Maps, ASourceChangedSinceGivesAWarningFirst) {
  const std::string stopped = "outcome: stopped\nsteps: 4 of 10000000\nstopped before: 5 at " + source_;
  ProcessResult r = trace_with_map();
  EXPECT_EQ(r.exit_code, 0);
  // Comparing from the first byte also shows that no warning comes before the summary while the
  // source is unchanged.
  EXPECT_EQ(r.err.substr(0, stopped.size()), stopped);
  // The added line moves every later one down by one, so the map's line numbers no longer fit the
  // source, though the program is the same.
  write_file(source_, "; a comment more\n" + kCountdown);
  r = trace_with_map();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "warning: " + source_ +
                                                       " has changed since the map was made: the source lines shown "
                                                       "may not be the program's\n");
  EXPECT_NE(r.err.find(stopped), std::string::npos);
}

// Spaced otherwise, the program is still the one the map was made for;
// another program with as many instructions is not.
TEST_F(Maps, AMapOfAnotherProgramIsRefused) {
  std::string spaced = read_file(program_);
  // Joins all the lines into one. The file's bytes now differ from those the assembler wrote, so
  // the trace below passes only if spacing does not count.
  for (std::size_t at; (at = spaced.find('\n')) != std::string::npos;) spaced[at] = ' ';
  write_file(program_, "  " + spaced);
  EXPECT_EQ(trace_with_map().exit_code, 0);
  std::string other = read_file(program_);
  // Changes one operand and leaves the number of instructions as it was, so a check by count alone
  // would let it through.
  other.replace(other.find("@ 3"), 3, "@ 4");
  write_file(program_, other);
  const ProcessResult r = trace_with_map();
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.err, "trace: map " + map_ + " was made for another program than " + program_ + "\n");
}

}  // namespace
