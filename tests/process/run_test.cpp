// run as a problem setter uses it: a program file, standard input and output,
// the verdict line on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console_session.h"
#include "process.h"
#include "surroundings.h"

namespace {

class RunSessions : public ::testing::TestWithParam<Session> {};

TEST_P(RunSessions, WriteStreamsAndExit) { expect_session(RUN, GetParam()); }

const std::string kHalt = " if @ 1 @ -1";
const std::string kUsage = "FAIL Program must be run with the following arguments: <source-code-file>\n";
const std::string kEchoCodes = "getc $ 0 puti $ 0 putc @ 32 getc $ 0 puti $ 0 putc @ 32 getc $ 0 puti $ 0" + kHalt;

INSTANTIATE_TEST_SUITE_P(
    Table, RunSessions,
    ::testing::Values(
        Session{"Hello", {"{prog}"}, "= $ 0 @ 72 putc $ 0" + kHalt, "", "H", "", 0},
        Session{"NoArgument", {}, "", "", "", kUsage, 3},
        Session{"TwoArguments", {"{prog}", "x"}, "", "", "", kUsage, 3},
        Session{"Help",
                {"--help"},
                "",
                "",
                "",
                "\nuntitled checker\nChecks one contestant's output and reports the verdict.\n\n"
                "Program must be run with the following arguments: \n"
                "    <input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\n\n",
                3},
        Session{"EmptyProgram", {"{prog}"}, " \n", "", "", "wrong answer Runtime Error\n", 1},
        Session{"MissingProgram", {"/nonexistent/prog"}, "", "", "", "wrong answer Runtime Error\n", 1},
        Session{"OutputBeforeAFaultIsKept", {"{prog}"}, "putc @ 65", "", "A", "wrong answer Runtime Error\n", 1},
        Session{"EndOfInputIs26", {"{prog}"}, kEchoCodes, "", "26 26 26", "", 0},
        Session{"Byte255IsMinusOneAnd128IsMinus128", {"{prog}"}, kEchoCodes, "\xff\x80\x1a", "-1 -128 26", "", 0},
        Session{"IntegerThenTheBlankAfterIt",
                {"{prog}"},
                "geti $ 0 puti $ 0 getc $ 0 puti $ 0" + kHalt,
                "12\nrest",
                "1210",
                "",
                0},
        Session{"IntegerAtTheEnd",
                {"{prog}"},
                "geti $ 0" + kHalt,
                " \n ",
                "",
                "wrong output format Unexpected end of file - int32 expected\n",
                2},
        Session{"IntegerWithPlus",
                {"{prog}"},
                "geti $ 0" + kHalt,
                "+5",
                "",
                "wrong output format Expected integer, but \"+5\" found\n",
                2},
        // The verdict line on a terminal must not take a colour or clear the screen.
        Session{"IntegerWithAnEscapeSequence",
                {"{prog}"},
                "geti $ 0" + kHalt,
                "\x1b[2J\x1b[32mok\x7f",
                "",
                "wrong output format Expected integer, but \".[2J.[32mok.\" found\n",
                2},
        Session{"TimeLimit",
                {"{prog}"},
                "putc @ 46 if @ 1 @ 1",
                "",
                std::string(5'000'000, '.'),
                "wrong answer Time Limit Exceeded\n",
                1},
        Session{"MalformedProgramReadsNoInput",
                {"{prog}"},
                "getc $ 0 bad",
                "",
                "",
                "FAIL invalid instruction type \"bad\"\n",
                3}),
    [](const auto& info) { return info.param.name; });

TEST(Run, AProgramHaltingOnItsTenMillionthStepEndsNormally) {
  TempDir dir;
  const std::string loop = "+ $ 0 @ 1 $ 0 < $ 0 @ 3333333 $ 1 if $ 1 @ 1 ";
  ProcessResult r = run_process({RUN, dir.write("halts", loop + "puti $ 0 if @ 1 @ -1")});
  EXPECT_EQ(r.exit_code, 1);  // the puti makes it 10,000,001
  EXPECT_EQ(r.err, "wrong answer Time Limit Exceeded\n");
  r = run_process({RUN, dir.write("halts", loop + "if @ 1 @ -1")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

TEST(Run, CreatesNoFile) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", "putc @ 79" + kHalt);
  const ProcessResult r = run_process({"/bin/sh", "-c", "cd \"$0\" && \"$1\" prog.txt && ls", dir.path(""), RUN});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Oprog.txt\n");
}

// Standard output that loses what it is given: a write error turns a halt
// into a failure, while a run that ends otherwise keeps its verdict.
struct LostOutput {
  std::string name;
  std::string redirections;  // as the shell writes them; "| true" is a reader gone at once
  std::string program;
  int exit_code;
  std::string err;
};

void PrintTo(const LostOutput& c, std::ostream* os) { *os << c.name; }

class RunLostOutput : public ::testing::TestWithParam<LostOutput> {};

const std::string kCannotWrite = "FAIL Can not write to standard output\n";
// More than a pipe holds, so that a reader gone is seen before the end.
const std::string kPrintsMuch = "+ $ 0 @ 1 $ 0 putc @ 46 < $ 0 @ 200000 $ 1 if $ 1 @ 1" + kHalt;

TEST_P(RunLostOutput, EndsWithTheVerdictItMust) {
  const LostOutput& c = GetParam();
  TempDir dir;
  chmod(dir.path("").c_str(), 0755);
  const std::string program = dir.write("prog.txt", c.program);
  std::vector<std::string> argv{RUN, program};
  if (c.name == "UsageError") argv.pop_back();
  if (c.redirections == "| true")
    argv.insert(argv.begin(), {"/bin/bash", "-c", "trap '' PIPE; \"$@\" | true; exit ${PIPESTATUS[0]}", "bash"});
  else
    argv = with_redirections(c.redirections, argv);
  ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.err, c.err);
  if (!cannot_run_as_nobody(RUN).empty()) return;
  r = run_process(as_nobody(argv));
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, RunLostOutput,
                         ::testing::Values(LostOutput{"FullDevice", ">/dev/full", "putc @ 65" + kHalt, 3, kCannotWrite},
                                           LostOutput{"ClosedOutput", ">&-", "putc @ 65" + kHalt, 3, kCannotWrite},
                                           LostOutput{"ReaderGone", "| true", kPrintsMuch, 3, kCannotWrite},
                                           LostOutput{"NothingToLose", ">/dev/full", "= $ 0 @ 1" + kHalt, 0, ""},
                                           LostOutput{"FaultKeepsItsVerdict", ">/dev/full", "putc @ 65", 1,
                                                      "wrong answer Runtime Error\n"},
                                           LostOutput{"BudgetKeepsItsVerdict", ">&-", "putc @ 46 if @ 1 @ 1", 1,
                                                      "wrong answer Time Limit Exceeded\n"},
                                           LostOutput{"UsageError", ">/dev/full", "", 3, kUsage}),
                         [](const auto& info) { return info.param.name; });

// A program file that the limit on open files keeps closed is the judge's
// failure, never a missing program that faults as the contestant's.
TEST(Run, TooFewOpenFilesForTheProgramFileAreAFailure) {
  if (const std::string why = why_no_open_file_limit(); !why.empty()) GTEST_SKIP() << why;
#if !defined(KIT_PROGRAMS_STATIC)
  // The dynamic loader needs a free descriptor as the program file does, and
  // closes it again: every limit that lets run load also lets it open its file.
  GTEST_SKIP() << "a dynamically linked run cannot load under a limit that its one file would exceed";
#endif
  TempDir dir;
  const std::string program = dir.write("prog.txt", "putc @ 65" + kHalt);
  bool limit_reported = false;
  for (int files = 3; files <= 6; ++files) {
    SCOPED_TRACE(files);
    const ProcessResult r = run_process(with_open_file_limit(files, {RUN, program}));
    if (could_not_load(r) || (r.exit_code == 0 && r.out == "A")) continue;
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "FAIL Can not open \"" + program + "\": Too many open files\n");
    limit_reported = true;
  }
  EXPECT_TRUE(limit_reported);
}

// The other standard streams closed: input reads as empty, the verdict line
// goes nowhere, and nothing else changes.
TEST(Run, ClosedInputAndErrorStreamsChangeNothing) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", "getc $ 0 puti $ 0 putc @ 65");
  const ProcessResult r = run_process(with_redirections("0<&- 2>&-", {RUN, program}));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "26A");
  EXPECT_EQ(r.err, "");
}

}  // namespace
