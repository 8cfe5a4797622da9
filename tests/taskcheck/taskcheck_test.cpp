// taskcheck checking task folders: a line per check, the exit status, the
// folder's own faults, the record of each check kept apart, and --update.
#include <gtest/gtest.h>

#include <string>

#include "task_fixture.h"

namespace {

// Runs the built taskcheck as a process on folders written for each test and compares its report,
// its exit status and the files left behind. Status 0 goes with a run without failures, 1 with a
// failed one, 2 with a wrong command line and 77 with a skipped program. Where a test needs a
// checker to act in a set way, a shell script takes the place of the kit's program through
// --program.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(TaskCheck, RightBlocksPassWithALinePerCheck) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // The report puts a record on one line, its lines joined by a slash: the two lines after the
  // exit line of kFullMarksRecord become one text ending in / 10.
  EXPECT_TRUE(contains(r.out,
                       ": scorer program.txt right.out answer.txt | expected exit 0: ok there are 10 lines "
                       "\"ok\" / 10 | observed the same\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out,
                       ": scorer program.txt wrong.out answer.txt | expected exit 0: points 0.0 there are 0 "
                       "lines \"ok\" / 0 | observed the same\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "\npassed 2, failed 0, skipped 0\n")) << r.out;
  // rfind from position 0 matches only at the start, so nothing may be printed before the first
  // check's line.
  EXPECT_EQ(r.out.rfind("pass ", 0), 0u) << r.out;
}

// One faulty folder: the usual files with an expected.txt of the case's own. The name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct FaultCase {
  const char* name;
  std::string expected_txt;
  std::string extra_file;  // written as well, empty content
  std::string message;     // part of the FAIL line
};

class TaskFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TaskFaults, FailTheRunWithTheirReason) {
  TempDir dir;
  write_task(dir, GetParam().expected_txt);
  if (!GetParam().extra_file.empty()) dir.write(GetParam().extra_file, "");
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "FAIL ")) << r.out;
  EXPECT_TRUE(contains(r.out, GetParam().message)) << r.out;
}


INSTANTIATE_TEST_SUITE_P(
    Cases, TaskFaults,
    ::testing::Values(
        FaultCase{
            "WrongRecord", kRightHeader + "exit 0\nok there are 9 lines \"ok\"\n10\n" + kWrongHeader + kNoPointsRecord,
            "",
            "| expected exit 0: ok there are 9 lines \"ok\" / 10 | observed exit 0: ok there are 10 lines \"ok\" / "
            "10\n    content differs (expected <, observed >):\n    < ok there are 9 lines \"ok\"\n    < 10\n"
            "    > ok there are 10 lines \"ok\"\n    > 10\n"},
        FaultCase{"WrongExit",
                  kRightHeader + "exit 2\nok there are 10 lines \"ok\"\n10\n" + kWrongHeader + kNoPointsRecord, "",
                  "| expected exit 2: ok there are 10 lines \"ok\" / 10 | observed exit 0: ok there are 10 lines"},
        FaultCase{"UncheckedOutput", kRightAndWrong, "other.out",
                  ": other.out is checked by no block of expected.txt\n"},
        FaultCase{"TextBeforeTheFirstBlock", "no comment\n" + kRightAndWrong, "",
                  ": expected.txt:1: text before the first block must be a comment: no comment\n"},
        FaultCase{"NoBlock", "# only a comment\n", "", ": expected.txt holds no check\n"},
        FaultCase{"NoExitLine", kRightHeader + "ok there are 10 lines \"ok\"\n10\n" + kWrongHeader + kNoPointsRecord,
                  "", "| expected.txt:2: the line after the header must be 'exit <code>'; --update fills it\n"},
        FaultCase{"MissingFile", kRightAndWrong + "== scorer program.txt missing.out answer.txt\n" + kNoPointsRecord,
                  "", "observed: file missing.out does not exist\n"},
        FaultCase{"UnknownProgram", kRightAndWrong + "== score program.txt right.out answer.txt\n" + kNoPointsRecord,
                  "", "observed: no program of the kit is called score\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskCheck, AFolderOfFoldersChecksEachAndAnEmptyOneFails) {
  TempDir dir;
  TempDir empty;
  for (const char* task : {"a", "b"}) {
    std::filesystem::create_directory(dir.path(task));
    // The first pair is written out because the list's element type is deduced from it; the bare
    // braces after it are converted to that type.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"program.txt", kSquareIs49},
                                     {"right.out", "7\n"},
                                     {"wrong.out", "8\n"},
                                     {"answer.txt", ""},
                                     {"expected.txt", kRightAndWrong}})
      write_file(dir.path(task) + "/" + name, text);
  }
  ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // Tasks found under the named folder are reported by their names within it, a and b, not by
  // their full paths.
  EXPECT_TRUE(contains(r.out, "pass a: scorer program.txt right.out")) << r.out;
  EXPECT_TRUE(contains(r.out, "pass b: scorer program.txt wrong.out")) << r.out;
  EXPECT_TRUE(contains(r.out, "passed 4, failed 0, skipped 0\n")) << r.out;
  r = taskcheck({folder_of(empty)});
  // A folder with nothing to check must fail; status 0 would look the same as a run in which every
  // check passed.
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, ": no expected.txt there or in a folder under it\n")) << r.out;
}

TEST(TaskCheck, AProgramNotFoundIsSkippedNotPassed) {
  TempDir dir;
  write_task(dir, kRightAndWrong + "== one_integer right.out right.out right.out\nexit 1\nRight output!!!\n10\n");
  // This PATH keeps an installed one_integer from being found, while the scorer is still reached
  // by its given path. The kit knows the name one_integer; an unknown one, such as score in the
  // cases above, fails instead of being skipped.
  const ProcessResult r = run_process(
      {"/usr/bin/env", "PATH=/nonexistent", TASKCHECK, "--program", std::string("scorer=") + SCORER, folder_of(dir)});
  // 77 is the status by which test harnesses such as Automake's know a skipped test. It is given
  // here although the two other checks passed.
  EXPECT_EQ(r.exit_code, 77) << r.out;
  EXPECT_TRUE(contains(r.out, ": one_integer right.out right.out right.out | no program 'one_integer' found\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "passed 2, failed 0, skipped 1\n")) << r.out;
}

TEST(TaskCheck, AnAssemblyProgramIsJudgedAsItsMachineText) {
  TempDir dir;
  // The third block runs the program alone: it reads 7 from right.out and prints its ten ok lines,
  // with no verdict or points after them.
  write_task(dir, "== scorer program.asm right.out answer.txt\n" + kFullMarksRecord +
                      "== scorer program.asm wrong.out answer.txt\n" + kNoPointsRecord +
                      "== run program.asm right.out\nexit 0\nok\nok\nok\nok\nok\nok\nok\nok\nok\nok\n",
             kIsSeven);
  // What program.asm assembles to, as program.txt must be beside it.
  dir.write("program.asm", kIsSeven);
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "passed 3, failed 0, skipped 0\n")) << r.out;
}

TEST(TaskCheck, AnAssemblyProgramThatDoesNotAssembleFailsItsChecks) {
  TempDir dir;
  // The second block names program.txt, so wrong.out stays checked and the assembly error touches
  // only the first.
  write_task(dir, "== scorer program.asm right.out answer.txt\n" + kFullMarksRecord +
                      "== scorer program.txt wrong.out "
                      "answer.txt\n" +
                      kNoPointsRecord);
  dir.write("program.asm", "jmp @ nowhere\n");
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "observed: " + dir.path("program.asm") + " does not assemble: ")) << r.out;
}

// A program of the check's own that writes what it is given: the record at
// EVAL_RECORD, or one where the judge names none.
std::string fake_program(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(TaskCheck, AReportFollowsTheRecordAndIsNotWrittenIntoTheTask) {
  TempDir dir;
  // Three outcomes for a named report. The first is plain text. The second is the XML that -APPES
  // asks for, its final line feed shown as a backslash and an n. In the third the argument -xml is
  // refused with exit 3, and the last line says that no report came. Where a report is written,
  // the record itself has an empty line and a pointer to the file in place of the verdict.
  write_task(dir,
             "== scorer program.txt wrong.out answer.txt report.txt\nexit 0\n\nSee file to check exit message\n0\n"
             "report: 0.0 there are 0 lines \"ok\"\n"
             "== scorer program.txt right.out answer.txt report.txt -APPES\nexit 0\n\nSee file to check exit message\n"
             "10\nreport: <?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"accepted\">there are 10 "
             "lines &quot;ok&quot;</result>\\n\n"
             "== scorer program.txt right.out answer.txt report.txt -xml\nexit 3\nFAIL Program must be run with the "
             "following arguments: <input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\nno report\n");
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "passed 3, failed 0, skipped 0\n")) << r.out;
  // The blocks name report.txt without a folder, so a plain run in the task folder would put it
  // beside expected.txt.
  EXPECT_FALSE(file_exists(dir.path("report.txt")));
}

TEST(TaskCheck, EachCheckHasARecordOfItsOwnAndTraceMustLeaveNone) {
  TempDir dir, tools;
  write_task(dir, kRightHeader + kFullMarksRecord + "== trace --scorer program.txt right.out\nexit 0\nsaid\n" +
                      "== lines_integers program.txt wrong.out right.out\nexit 1\nRight output!!!\n10\n");
  // The record where EVAL_RECORD says, and only there.
  const std::string scorer =
      fake_program(tools, "scorer", "printf 'ok there are 10 lines \"ok\"\\n10\\n' >\"$EVAL_RECORD\"\n");
  // Prints just the text expected of it and ends with 0, so the record alone is what fails the
  // check.
  const std::string trace = fake_program(tools, "trace", "echo said; echo record >\"$EVAL_RECORD\"\n");
  // A comparator's verdict belongs in its record, so a word on standard output fails it even with
  // the expected status 1. For trace and run that output is what is compared.
  const std::string comparator = fake_program(tools, "lines_integers", "echo stray; exit 1\n");
  const ProcessResult r = run_process({TASKCHECK, "--program", "scorer=" + scorer, "--program", "trace=" + trace,
                                       "--program", "lines_integers=" + comparator, folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "pass " + folder_of(dir) + ": scorer program.txt right.out answer.txt")) << r.out;
  EXPECT_TRUE(contains(r.out,
                       ": trace --scorer program.txt right.out | expected exit 0: said | observed: wrote an "
                       "eval record\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out,
                       ": lines_integers program.txt wrong.out right.out | expected exit 1: Right output!!! / 10 "
                       "| observed: wrote to standard output\n"))
      << r.out;
}

TEST(TaskCheck, ACheckerWritingTheSharedRecordLeavesNoneOfItsOwn) {
  TempDir dir, tools;
  write_task(dir, kRightHeader + kFullMarksRecord);
  // The status is the expected 0, yet the check fails: without a record there is no verdict to
  // compare.
  const std::string scorer = fake_program(tools, "scorer", "exit 0\n");
  const ProcessResult r = run_process({TASKCHECK, "--program", "scorer=" + scorer, folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "| observed: left no eval record\n")) << r.out;
}

// The real programs, on a /tmp whose shared record holds another check's
// verdict: every check passes on its own record, and that one stays.
TEST(TaskCheck, NeverReadsNorWritesTheSharedRecord) {
  // The test puts a folder of its own in the place of /tmp, which needs a private sandbox.
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  TempDir dir, tmp;
  write_task(dir, kRightAndWrong);
  // Unlike both expected records, so a check that read this verdict would fail.
  const std::string other = "wrong answer Runtime Error\n0\n";
  tmp.write("_eval.score", other);
  // Mode 1777, as /tmp itself has: anyone may create files there, and the sticky bit keeps others
  // from removing them.
  std::filesystem::permissions(tmp.path(""), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  const ProcessResult r =
      run_process({TASKCHECK, "-j", "2", "--program", std::string("scorer=") + SCORER, folder_of(dir)}, {}, 60,
                  RecordPlace{std::string(), folder_of(tmp)});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err << r.sandbox_error;
  EXPECT_EQ(read_file(tmp.path("_eval.score")), other);
}

TEST(TaskCheck, ARelativeProgramPathWorksFromEveryTaskFolder) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const std::string scorer_dir = std::filesystem::path(SCORER).parent_path();
  // ./scorer is relative to the folder taskcheck is started in. The task folder has no scorer, so
  // the path must be resolved against the starting folder and not against the one a check runs in.
  const ProcessResult r = run_process({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" --program scorer=./scorer \"$3\"",
                                       "sh", scorer_dir, TASKCHECK, folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "passed 2, failed 0, skipped 0\n")) << r.out;
}

TEST(TaskCheck, TheReportIsTheSameWhateverTheJobs) {
  TempDir dir;
  std::string expected;
  // Six times two passing blocks give the 12, and the run block added below expects a single ok
  // where ten are printed, so the compared reports hold a failure's longer text too.
  for (int i = 0; i < 6; ++i) expected += kRightAndWrong;
  write_task(dir, expected + "== run program.txt right.out\nexit 0\nok\n");
  const ProcessResult one = taskcheck({"-j", "1", folder_of(dir)});
  const ProcessResult eight = taskcheck({"-j", "8", folder_of(dir)});
  EXPECT_EQ(one.exit_code, 1);
  EXPECT_TRUE(contains(one.out, "passed 12, failed 1, skipped 0\n")) << one.out;
  // Compared whole: the order of the lines may not depend on which check finishes first.
  EXPECT_EQ(one.out, eight.out);
}

TEST(TaskCheck, UpdateWritesWhatWasObservedKeepingCommentsAndShowsTheChange) {
  TempDir dir;
  // The first block is out of date, the second is right, and the third has a stale line after a
  // comment. With 8 in wrong.out the square is 64 and the program prints nothing, so the third
  // record shrinks to exit 0 with the comment kept.
  write_task(dir,
             "# The task: print 7.\n\n# right\n== scorer program.txt right.out answer.txt\nexit 2\nold\n\n"
             "# wrong, unchanged\n== scorer program.txt wrong.out answer.txt\n" +
                 kNoPointsRecord + "\n== run program.txt wrong.out\nexit 3\n# a comment among the lines\nstale\n");
  const ProcessResult r = taskcheck({"--update", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(dir.path("expected.txt")),
            "# The task: print 7.\n\n# right\n== scorer program.txt right.out answer.txt\n" + kFullMarksRecord +
                "\n# wrong, unchanged\n== scorer program.txt wrong.out answer.txt\n" + kNoPointsRecord +
                "\n== run program.txt wrong.out\nexit 0\n# a comment among the lines\n");
  EXPECT_TRUE(
      contains(r.out, "updated " + folder_of(dir) +
                          ": scorer program.txt right.out answer.txt | was exit 2: old "
                          "| now exit 0: ok there are 10 lines \"ok\" / 10\n    - exit 2\n    - old\n    + exit 0\n"
                          "    + ok there are 10 lines \"ok\"\n    + 10\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "wrote " + folder_of(dir) + "/expected.txt\n")) << r.out;
  // Written, it passes as it is.
  EXPECT_EQ(taskcheck({folder_of(dir)}).exit_code, 0);
}

TEST(TaskCheck, UpdateLeavesContentWithoutAFinalLineFeedAndFails) {
  TempDir dir;
  write_task(dir, kRightAndWrong + "== run a.txt\nexit 0\nA\n");
  // Prints A and ends without a line feed. The lines of a block each end in one, so a block could
  // not tell this output from A with a line feed.
  dir.write("a.txt", "putc @ 65\nif @ 1 @ -1\n");
  const ProcessResult r = taskcheck({"--update", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  // Both sides read the same here, since the one-line form does not show the missing line feed;
  // the note under it gives the reason.
  EXPECT_TRUE(contains(r.out,
                       ": run a.txt | expected exit 0: A | observed exit 0: A\n    (not written: expected.txt "
                       "cannot hold content that does not end in a line feed)\n"))
      << r.out;
  EXPECT_EQ(read_file(dir.path("expected.txt")), kRightAndWrong + "== run a.txt\nexit 0\nA\n");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, AWrongCommandLineSaysWhyAndExits2) {
  std::vector<std::string> argv = {TASKCHECK};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  // No --program is given and x need not exist: the command line is turned down before either is
  // looked for.
  const ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("taskcheck: " + GetParam().message + "\nusage: taskcheck ", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
}

// JobsMissing puts -j last, so there is no value to take. 1x is refused though it begins with a
// digit, as the whole value must be a number, and =p has an empty name before the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    ::testing::Values(UsageCase{"NoFolder", {}, "no task folder named"},
                      UsageCase{"JobsZero", {"-j", "0", "x"}, "-j wants a number from 1 to 256"},
                      UsageCase{"JobsMissing", {"x", "-j"}, "-j needs a value"},
                      UsageCase{"SeedNotANumber", {"--search", "--seed", "1x", "x"}, "--seed wants a number"},
                      UsageCase{"CountNegative", {"--search", "--count", "-1", "x"}, "--count wants a number"},
                      UsageCase{"ProgramWithoutName", {"--program", "=p", "x"}, "--program wants NAME=PATH"},
                      UsageCase{"UnknownOption", {"--fast", "x"}, "unknown option --fast"},
                      UsageCase{"SearchOfTwoFolders", {"--search", "x", "y"}, "--search takes one task folder"},
                      UsageCase{
                          "UpdateWhileSearching", {"--search", "--update", "x"}, "--update checks; it does not search"},
                      UsageCase{"AcceptWithoutSearch", {"--accept", "x"}, "--accept and --checker belong to --search"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked for, the usage text goes to standard output with status 0; after an error it goes to
// standard error with 2. TEST does not use the Usage class above, whose tests are listed under
// Cases/Usage.
TEST(Usage, HelpGoesToStandardOutput) {
  const ProcessResult r = run_process({TASKCHECK, "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("usage: taskcheck [-j N] [--update] [--timeout SECONDS] [--json] [--program NAME=PATH]... "
                        "FOLDER...\n",
                        0),
            0u)
      << r.out;
}

}  // namespace
