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
  EXPECT_EQ(
      read_file(dir.path("out.map")),
      "regmachine-map 2\nf\t" + source +
          "\ns\td10364072bd9d07f\nm\t725ba83e75c88b60\ni\t1\t2\t7\tloop\ni\t2\t3\t1\t\ni\t3\t4\t1\t\ni\t4\t5\t1\t\n"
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

// The expansions compute as the machine does, run by the kit's runner. Each
// row: instructions on cells a and b (given the row's two numbers), d, and
// pa and pb (which point at a and b); the cell that holds the result; and the
// result. "{next}" in a row stands for a label at the row's end.
struct Computation {
  std::string instructions;
  int a;
  int b;
  std::string result_cell;
  std::string expected;
};

TEST(Files, ExpandedInstructionsComputeWithTheMachinesArithmetic) {
  const std::vector<Computation> rows{
      // mod is a - (a / b) * b with the machine's division.
      {"mod $ a $ b $ d", 7, 2, "d", "1"},
      {"mod $ a $ b $ d", -7, 2, "d", "1"},
      {"mod $ a $ b $ d", -1, 2, "d", "1"},
      {"mod $ a $ b $ d", -4, 2, "d", "0"},
      {"mod $ a $ b $ d", -8, 3, "d", "1"},
      {"mod $ a $ b $ d", 7, -2, "d", "1"},
      {"mod $ a $ b $ d", 0, -3, "d", "0"},
      {"mod $ a $ b $ d", -7, -2, "d", "-3"},
      {"mod $ a $ b $ d", -6, -2, "d", "-4"},
      {"mod $ a $ b $ d", -1, -1, "d", "-2"},
      {"mod $ a $ b $ d", -2147483647 - 1, -1, "d", "-2"},
      {"mod $ a $ b $ d", 2147483647, -1, "d", "0"},
      {"abs $ a $ d", -5, 0, "d", "5"},
      {"abs $ a $ d", 5, 0, "d", "5"},
      {"abs $ a $ d", 0, 0, "d", "0"},
      {"abs $ a $ d", -2147483647 - 1, 0, "d", "-2147483648"},  // wraps, as the machine's product does
      {"abs $ a $ d", 2147483647, 0, "d", "2147483647"},
      {"neg $ a $ d", 5, 0, "d", "-5"},
      {"neg $ a $ d", -2147483647 - 1, 0, "d", "-2147483648"},
      // The destination is one of the sources, by name or through a pointer.
      {"mod $ a $ b $ a", 17, 5, "a", "2"},
      {"mod $ a $ b $ b", 17, 5, "b", "2"},
      {"mod # pa $ b # pb", 17, 5, "b", "2"},
      {"abs $ a $ a", -9, 0, "a", "9"},
      {"abs # pa # pa", -9, 0, "a", "9"},
      {"neg $ a $ a", 9, 0, "a", "-9"},
      // ifz: d is left 1 when it jumped.
      {"= $ d @ 1 ifz $ a @ {next} = $ d @ 0", 0, 0, "d", "1"},
      {"= $ d @ 1 ifz $ a @ {next} = $ d @ 0", 3, 0, "d", "0"},
      {"= $ d @ 1 ifz $ a @ {next} = $ d @ 0", -1, 0, "d", "0"},
  };
  std::string source = ".cell a\n.cell b\n.cell d\n.cell pa = a\n.cell pb = b\n";
  std::string expected;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Computation& row = rows[k];
    const std::string next = "next" + std::to_string(k);
    std::string instructions = row.instructions;
    if (const std::size_t at = instructions.find("{next}"); at != std::string::npos) instructions.replace(at, 6, next);
    source += "= $ a @ " + std::to_string(row.a) + "\n= $ b @ " + std::to_string(row.b) + "\n" + instructions + "\n" +
              next + ": puti $ " + row.result_cell + "\nputc @ 10\n";
    expected += row.expected + "\n";
  }
  source += "halt\n";
  TempDir dir;
  ASSERT_EQ(run_process({ASSEMBLE, "-o", dir.path("p.txt"), dir.write("src.asm", source)}).exit_code, 0);
  const ProcessResult r = run_process({RUN, dir.path("p.txt")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected);
}

}  // namespace
