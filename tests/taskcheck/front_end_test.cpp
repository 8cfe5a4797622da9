// taskcheck's front end as a setter and a script meet it: a new folder's
// expected.txt made by --init, blocks without an exit line filled by
// --update, outputs that get full marks under names that do not say so, and
// --json.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "task_fixture.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The first block has its content but no exit line, the second has nothing below its header. Both
// must come out as full records, with the comment above the first block and the blank line between
// the two kept.
TEST(FrontEnd, UpdateFillsABlockWithoutAnExitLine) {
  TempDir dir;
  write_task(dir, "# right\n" + kRightHeader + "ok there are 10 lines \"ok\"\n10\n\n" + kWrongHeader);
  const ProcessResult r = taskcheck({"--update", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(dir.path("expected.txt")),
            "# right\n" + kRightHeader + kFullMarksRecord + "\n" + kWrongHeader + kNoPointsRecord);
}

// Both files are removed after the fixture writes them, so --init has to create the empty
// answer.txt as well as expected.txt. The plain run at the end shows that what --init wrote passes
// as it stands.
TEST(FrontEnd, InitWritesABlockForEachOutputFilledAsUpdateWould) {
  TempDir dir;
  write_task(dir, "");
  std::filesystem::remove(dir.path("expected.txt"));
  std::filesystem::remove(dir.path("answer.txt"));
  const ProcessResult r = taskcheck({"--init", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(dir.path("answer.txt")), "");
  const std::string made = read_file(dir.path("expected.txt"));
  // Compares from the blank line after the opening comment, so the comment's wording is left free.
  // Without a blank line find gives npos, the added 1 wraps it to 0, and the whole text is
  // compared and differs.
  EXPECT_EQ(made.substr(made.find("\n\n") + 1),
            "\n" + kRightHeader + kFullMarksRecord + "\n" + kWrongHeader + kNoPointsRecord)
      << made;
  EXPECT_EQ(made[0], '#') << made;
  EXPECT_TRUE(contains(r.out, "wrote " + folder_of(dir) + "/answer.txt\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "wrote " + folder_of(dir) + "/expected.txt\n")) << r.out;
  EXPECT_EQ(taskcheck({folder_of(dir)}).exit_code, 0);
}

TEST(FrontEnd, InitRefusesAFolderThatHasAnExpectedTxt) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = taskcheck({"--init", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(
      contains(r.out, "FAIL " + folder_of(dir) + ": has an expected.txt already; --init writes only a new one\n"))
      << r.out;
  // The exit code alone would not show that the existing file kept its content.
  EXPECT_EQ(read_file(dir.path("expected.txt")), kRightAndWrong);
}

// Both 7 and -7 square to 49, so wrong.out gets full marks here, and its block expects them. The
// check therefore passes and the exit code stays 0; the note is the one sign that the name and the
// marks disagree.
TEST(FrontEnd, AFullMarksOutputNotNamedRightIsNotedWithoutFailing) {
  TempDir dir;
  write_task(dir, kRightHeader + kFullMarksRecord + kWrongHeader + kFullMarksRecord);
  dir.write("wrong.out", "-7\n");  // the hole of kSquareIs49
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(contains(
      r.out, "\nnote " + folder_of(dir) + ": scorer program.txt wrong.out answer.txt | full marks, not named right\n"))
      << r.out;
  // The output with right in its name has full marks too and must draw no note.
  EXPECT_FALSE(contains(r.out, "right.out answer.txt | full marks")) << r.out;
  const ProcessResult json = taskcheck({"--json", folder_of(dir)});
  EXPECT_TRUE(contains(json.out, "\n{\"type\":\"note\",\"folder\":\"" + folder_of(dir) +
                                     "\",\"check\":\"scorer program.txt wrong.out answer.txt\",\"line\":5,"
                                     "\"message\":\"full marks, not named right\"}\n"))
      << json.out;
}

TEST(FrontEnd, JsonGivesAnObjectPerCheckAndASummaryWithBytesThatAreNotUtf8) {
  TempDir dir;
  // Prints the byte 255 and a line feed.
  write_task(dir,
             kRightHeader + kFullMarksRecord + kWrongHeader + kFullMarksRecord + "== run bytes.txt\nexit 0\n\xff\n");
  dir.write("bytes.txt", "putc @ 255\nputc @ 10\nif @ 1 @ -1\n");
  const ProcessResult r = taskcheck({"--json", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  const std::string folder = folder_of(dir);
  // The content as a JSON string, with quotes and line feeds escaped. The exit line is not part of
  // it, as the exit code has a field of its own.
  const std::string record = "\"ok there are 10 lines \\\"ok\\\"\\n10\\n\"";
  // The whole output is compared, so order, spacing and any extra line count. Content that is not
  // UTF-8 cannot be a JSON string and becomes an object with base64 instead: the bytes 255 and 10
  // encode as /wo=.
  EXPECT_EQ(r.out,
            "{\"type\":\"check\",\"folder\":\"" + folder +
                "\",\"check\":\"scorer program.txt right.out answer.txt\",\"line\":1,\"result\":\"pass\","
                "\"expected\":{\"exit\":0,\"content\":" +
                record + "},\"observed\":{\"exit\":0,\"content\":" + record +
                "}}\n"
                "{\"type\":\"check\",\"folder\":\"" +
                folder +
                "\",\"check\":\"scorer program.txt wrong.out answer.txt\",\"line\":5,\"result\":\"fail\","
                "\"expected\":{\"exit\":0,\"content\":" +
                record +
                "},\"observed\":{\"exit\":0,\"content\":\"points 0.0 there are 0 lines \\\"ok\\\"\\n0\\n\"}}\n"
                "{\"type\":\"check\",\"folder\":\"" +
                folder +
                "\",\"check\":\"run bytes.txt\",\"line\":9,\"result\":\"pass\",\"expected\":{\"exit\":0,\"content\":"
                "{\"base64\":\"/wo=\"}},\"observed\":{\"exit\":0,\"content\":{\"base64\":\"/wo=\"}}}\n"
                "{\"type\":\"summary\",\"passed\":2,\"failed\":1,\"skipped\":0,\"status\":1}\n");
}

struct UsageCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold nothing that
  // GoogleTest refuses there, such as spaces or dashes.
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
};

class FrontEndUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(FrontEndUsage, AWrongCommandLineSaysWhyAndExits2) {
  std::vector<std::string> argv = {TASKCHECK};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, 2);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
  // the reason comes first, then the usage text, whose remainder is left open.
  EXPECT_EQ(r.err.rfind("taskcheck: " + GetParam().message + "\nusage: taskcheck ", 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrontEndUsage,
    ::testing::Values(
        UsageCase{"DashIsNoFolder", {"-"}, "- is no task folder"},
        UsageCase{"TimeoutNotANumber", {"--timeout", "1s", "x"}, "--timeout wants a number of seconds from 0 to 86400"},
        UsageCase{"InitOfTwoFolders", {"--init", "x", "y"}, "--init takes one task folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrontEnd, HelpListsEveryOptionAndAFailedWriteIsAnError) {
  const ProcessResult r = run_process({TASKCHECK, "--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option :
       {"-j N", "--update", "--timeout SECONDS", "--json", "--program NAME=PATH", "--init", "--search", "--seed N",
        "--count N", "--batch N", "--checker FILE", "--reference FILE", "--reference-rule COMPARATOR:ANSWER",
        "--accept[=KIND,...]", "--show HASH", "--help", "--version"})
    EXPECT_TRUE(contains(r.out, "\n  " + std::string(option) + " ")) << option << "\n" << r.out;
  // Writes to /dev/full fail for lack of space. The shell redirects standard output alone, so the
  // message still arrives on standard error. The word sh fills $0, which makes TASKCHECK $1.
  const ProcessResult full = run_process({"/bin/sh", "-c", "exec \"$1\" --help >/dev/full", "sh", TASKCHECK});
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_EQ(full.err.rfind("taskcheck: cannot write standard output: ", 0), 0u) << full.err;
  const ProcessResult version = run_process({TASKCHECK, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("taskcheck ", 0), 0u) << version.out;
}

// The task folder itself is called --update, so without the double dash its name would read as the
// option. The run starts in the parent directory because a full path would begin with a slash and
// prove nothing.
TEST(FrontEnd, DoubleDashEndsTheOptions) {
  TempDir dir;
  const std::string task = dir.path("--update");
  std::filesystem::create_directory(task);
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"program.txt", kSquareIs49},
                                   {"right.out", "7\n"},
                                   {"wrong.out", "8\n"},
                                   {"answer.txt", ""},
                                   {"expected.txt", kRightAndWrong}})
    write_file(task + "/" + name, text);
  // The directory changes before the program starts, so the paths in TASKCHECK and SCORER must not
  // depend on the working directory.
  const ProcessResult r = run_process({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" --program scorer=\"$3\" -- --update",
                                       "sh", folder_of(dir), TASKCHECK, SCORER});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // The pass line names --update as the folder, which shows that it was checked as a task and not
  // taken as a request to rewrite one.
  EXPECT_TRUE(contains(r.out, "pass --update: scorer program.txt right.out")) << r.out;
}

}  // namespace
