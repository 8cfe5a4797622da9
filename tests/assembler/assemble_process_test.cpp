// assemble as a setter runs it: a source file, the program text on standard
// output or in a file, the map, the linter; nothing written on errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

const std::string kSource = ".cell c\nloop: getc $ c\n== $ c @ 26 $ c\nif $ c @ -1\njmp @ loop\n";
const std::string kProgram = "getc $ 0\n== $ 0 @ 26 $ 0\nif $ 0 @ -1\nif @ 1 @ 1\n";
const std::string kUsage = "usage: assemble [-o OUTPUT] [--map MAP] SOURCE\n       assemble --lint SOURCE\n";

struct Session {
  std::string name;
  std::vector<std::string> args;  // "{src}" stands for the source file
  std::string source;
  int exit_code;
  std::string out;
  std::string err;
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class Sessions : public ::testing::TestWithParam<Session> {};

TEST_P(Sessions, WriteStreamsAndExit) {
  const Session& s = GetParam();
  TempDir dir;
  const std::string source = dir.write("src.asm", s.source);
  std::vector<std::string> argv{ASSEMBLE};
  for (const std::string& a : s.args) argv.push_back(a == "{src}" ? source : a);
  const ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, s.exit_code);
  EXPECT_EQ(r.out, s.out);
  std::string err = r.err;
  for (std::size_t at; (at = err.find(source)) != std::string::npos;) err.replace(at, source.size(), "{src}");
  EXPECT_EQ(err, s.err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sessions,
    ::testing::Values(
        Session{"ToStandardOutput", {"{src}"}, kSource, 0, kProgram, ""},
        Session{"DashIsStandardOutput", {"-o", "-", "{src}"}, kSource, 0, kProgram, ""},
        Session{"Errors", {"{src}"}, "jmp @ x\n", 1, "", "{src}:1:7: error: unknown name 'x'\njmp @ x\n      ^\n"},
        Session{"LintClean", {"--lint", "{src}"}, kSource, 0, "", ""},
        Session{"LintWarns",
                {"--lint", "{src}"},
                "putc @ 1\n",
                1,
                "",
                "{src}:1:1: warning: the run can go on past the last instruction, which faults: end with 'halt' or "
                "a jump\nputc @ 1\n^\n"},
        Session{"LintReportsErrors",
                {"{src}", "--lint"},
                "bad\n",
                1,
                "",
                "{src}:1:1: error: unknown instruction 'bad'\nbad\n^\n"},
        Session{"Help", {"--help"}, "", 0, kUsage, ""}, Session{"NoSource", {}, "", 2, "", kUsage},
        Session{"TwoSources", {"{src}", "{src}"}, kSource, 2, "", kUsage},
        Session{"UnknownOption", {"-x", "{src}"}, kSource, 2, "", kUsage},
        Session{"OutputWithoutFile", {"{src}", "-o"}, kSource, 2, "", kUsage},
        Session{"LintWithOutput", {"--lint", "-o", "x", "{src}"}, kSource, 2, "", kUsage},
        Session{"MissingSource",
                {"/nonexistent/src.asm"},
                "",
                2,
                "",
                "assemble: cannot open /nonexistent/src.asm: No such file or directory\n"},
        Session{"DirectoryAsSource", {"/"}, "", 2, "", "assemble: cannot read /: Is a directory\n"},
        Session{"UnwritableOutput",
                {"-o", "/nonexistent/out.txt", "{src}"},
                kSource,
                2,
                "",
                "assemble: cannot write /nonexistent/out.txt: No such file or directory\n"}),
    [](const ::testing::TestParamInfo<Session>& info) { return info.param.name; });

TEST(Files, OutputAndMapAreWritten) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  const ProcessResult r = run_process({ASSEMBLE, "-o", dir.path("out.txt"), "--map", dir.path("out.map"), source});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir.path("out.txt")), kProgram);
  EXPECT_EQ(read_file(dir.path("out.map")), "regmachine-map 1\nf\t" + source +
                                                "\ni\t1\t2\t7\tloop\ni\t2\t3\t1\t\ni\t3\t4\t1\t\ni\t4\t5\t1\t\n"
                                                "c\tc\t0\t1\n");
}

TEST(Files, NothingIsWrittenOnErrors) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource + "jmp @ x\n");
  write_file(dir.path("old.txt"), "old program\n");
  const ProcessResult r = run_process({ASSEMBLE, "-o", dir.path("old.txt"), "--map", dir.path("new.map"), source});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir.path("old.txt")), "old program\n");
  EXPECT_FALSE(file_exists(dir.path("new.map")));
}

// What the real binary writes, the kit's runner executes as the source says.
TEST(Files, TheRunnerRunsTheOutput) {
  TempDir dir;
  const std::string source = dir.write("src.asm",
                                       ".array msg = \"hi!\"\n.cell i = msg\nloop: putc # i\n"
                                       "+ $ i @ 1 $ i\n< $ i @ msg+3 $ t\nif $ t @ loop\nhalt\n.cell t\n");
  ASSERT_EQ(run_process({ASSEMBLE, "-o", dir.path("p.txt"), source}).exit_code, 0);
  const ProcessResult r = run_process({RUN, dir.path("p.txt")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "hi!");
}

}  // namespace
