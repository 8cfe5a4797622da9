// assemble as a setter runs it: a source file, the program text on standard
// output or in a file, the map, the linter; nothing written on errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "process.h"
#include "surroundings.h"

namespace {

const std::string kSource = ".cell c\nloop: getc $ c\n== $ c @ 26 $ c\nif $ c @ -1\njmp @ loop\n";
// The exact text expected for kSource; change the two together. The .cell line leaves no
// instruction, c has become address 0, and "jmp @ loop" has become an "if" whose condition is the
// constant 1 and whose target is instruction 1, the one labelled loop.
const std::string kProgram = "getc $ 0\n== $ 0 @ 26 $ 0\nif $ 0 @ -1\nif @ 1 @ 1\n";
// Kept apart from kHelp because usage errors end with these lines alone, while --help prints them
// followed by the options.
const std::string kUsage = "usage: assemble [-o OUTPUT] [--map MAP] SOURCE\n       assemble --lint SOURCE\n";
const std::string kHelp = kUsage +
                          "options:\n"
                          "  -o OUTPUT  write the program text to OUTPUT (- is standard output, the default)\n"
                          "  --map MAP  write the map of the program to MAP as well\n"
                          "  --lint     write no program: warn of what will certainly fault or can never run\n"
                          "  --help     write this help and exit\n"
                          "  --version  write the version and exit\n"
                          "- as SOURCE is standard input\n";

// One run of the command and all that can be seen of it. Rows fill the fields by position; input
// stands last and has a default, so that only the rows that read standard input need to give it.
struct Session {
  std::string name;
  std::vector<std::string> args;  // "{src}" stands for the source file
  std::string source;
  int exit_code;
  std::string out;
  std::string err;
  std::string input = {};  // standard input
};

// Without this, GoogleTest would print a failing row as raw bytes of the struct. It is found
// through the type's namespace, so it has to stay in the same namespace as Session.
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class Sessions : public ::testing::TestWithParam<Session> {};

// Each row gets a fresh directory and a source file in it, even when its arguments never name that
// file. Exit code and both streams are compared whole, so an unexpected extra line fails the row
// as well.
TEST_P(Sessions, WriteStreamsAndExit) {
  const Session& s = GetParam();
  TempDir dir;
  const std::string source = dir.write("src.asm", s.source);
  std::vector<std::string> argv{ASSEMBLE};
  // Only an argument that is exactly "{src}" is replaced; the placeholder inside a longer word
  // would reach the command as it stands.
  for (const std::string& a : s.args) argv.push_back(a == "{src}" ? source : a);
  const ProcessResult r = run_process(argv, s.input);
  EXPECT_EQ(r.exit_code, s.exit_code);
  EXPECT_EQ(r.out, s.out);
  std::string err = r.err;
  // The directory differs from run to run, so each mention of the real path is turned back into
  // "{src}" before the comparison. The loop ends because the replacement does not contain the
  // path.
  for (std::size_t at; (at = err.find(source)) != std::string::npos;) err.replace(at, source.size(), "{src}");
  EXPECT_EQ(err, s.err);
}

// The rows fix the meaning of the exit codes: 0 for success, 1 for an error or a warning about the
// source, 2 for wrong usage or a file that cannot be read or written. The row with a NUL gives the
// length 14 explicitly, since a string built from the bare literal would end after "bad". Columns
// count from 1: in "jmp @ x" the name x is at 7.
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
        // A NUL no longer cuts the diagnostics short: it is shown, and the later error follows.
        Session{"NulInASourceLine",
                {"{src}"},
                std::string("bad\0x\njmp @ y\n", 14),
                1,
                "",
                "{src}:1:1: error: unknown instruction 'bad\\0x'\nbad\\0x\n^\n"
                "{src}:2:7: error: unknown name 'y'\njmp @ y\n      ^\n"},
        Session{"Help", {"--help"}, "", 0, kHelp, ""},
        Session{"HelpAmongOtherWords", {"{src}", "--help", "--bogus"}, kSource, 0, kHelp, ""},
        Session{"Version", {"--version"}, "", 0, "assemble " KIT_VERSION "\n", ""},
        Session{"NoSource", {}, "", 2, "", "assemble: one SOURCE expected\n" + kUsage},
        Session{"TwoSources", {"{src}", "{src}"}, kSource, 2, "", "assemble: one SOURCE expected\n" + kUsage},
        Session{"UnknownOption", {"-x", "{src}"}, kSource, 2, "", "assemble: unknown option -x\n" + kUsage},
        Session{"UnknownLongOption", {"{src}", "--fast"}, kSource, 2, "", "assemble: unknown option --fast\n" + kUsage},
        Session{"OutputWithoutFile", {"{src}", "-o"}, kSource, 2, "", "assemble: -o needs a value\n" + kUsage},
        Session{"MapWithoutFile", {"{src}", "--map"}, kSource, 2, "", "assemble: --map needs a value\n" + kUsage},
        Session{"LintWithAValue", {"--lint=yes", "{src}"}, kSource, 2, "", "assemble: --lint takes no value\n" + kUsage},
        Session{"LintWithOutput",
                {"--lint", "-o", "x", "{src}"},
                kSource,
                2,
                "",
                "assemble: --lint writes no program: not with -o or --map\n" + kUsage},
        // "-" is standard input as the source, and standard output as the output.
        Session{"DashIsStandardInput", {"-o", "-", "-"}, "", 0, kProgram, "", kSource},
        Session{"StandardInputInDiagnostics",
                {"--lint", "-"},
                "",
                1,
                "",
                "<stdin>:1:7: error: unknown name 'x'\njmp @ x\n      ^\n",
                "jmp @ x\n"},
        Session{"AttachedShortValue", {"-o-", "{src}"}, kSource, 0, kProgram, ""},
        Session{"DoubleDashEndsTheOptions", {"--", "-"}, "", 0, kProgram, "", kSource},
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
  // The bad line comes after a complete valid program, so an assembler that wrote while it read
  // would already have touched the output by the time it met the error.
  const std::string source = dir.write("src.asm", kSource + "jmp @ x\n");
  // One target exists and the other does not, which covers both halves of the rule: an old file
  // keeps its content, and a new one is not created.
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
  // The loop prints the cell that i points at, adds 1 to i and goes on while i is below msg+3, so
  // it passes three times, for msg, msg+1 and msg+2. The cell t is declared after its use, which
  // makes the assembler resolve a name it has not met yet.
  const std::string source = dir.write("src.asm",
                                       ".array msg = \"hi!\"\n.cell i = msg\nloop: putc # i\n"
                                       "+ $ i @ 1 $ i\n< $ i @ msg+3 $ t\nif $ t @ loop\nhalt\n.cell t\n");
  ASSERT_EQ(run_process({ASSEMBLE, "-o", dir.path("p.txt"), source}).exit_code, 0);
  const ProcessResult r = run_process({RUN, dir.path("p.txt")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "hi!");
}

// --- files written whole or not at all ---

// The entries of a directory whose names start with ".assemble-": temporary
// files left behind.
bool temporary_files_left(const TempDir& dir) {
  // The directory is passed as $1, so the shell does not interpret its characters. grep -c prints
  // 0 but exits with 1 when nothing matches; "|| true" keeps that from looking like a failed
  // command. Only the directory itself is listed, not those below it.
  const ProcessResult r =
      run_process({"/bin/sh", "-c", "ls -A \"$1\" | grep -c '^[.]assemble-' || true", "sh", dir.path("")});
  return r.out != "0\n";
}

TEST(Files, AFailedProgramWriteWritesNoMap) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  // /dev/full can be opened, but writes to it fail for lack of space. The error therefore comes
  // while writing, later than for a path that cannot be opened.
  const ProcessResult r = run_process({ASSEMBLE, "-o", "/dev/full", "--map", dir.path("m.map"), source});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "assemble: cannot write /dev/full: No space left on device\n");
  EXPECT_FALSE(file_exists(dir.path("m.map")));
  EXPECT_FALSE(temporary_files_left(dir));
}

TEST(Files, AFailedMapWriteLeavesTheOldProgram) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  write_file(dir.path("p.txt"), "old program\n");
  // Here the program could be written and the map cannot. Putting the new program in place before
  // the map's write has been tried would lose the old one, so this test guards the order of the
  // two.
  const ProcessResult r = run_process({ASSEMBLE, "-o", dir.path("p.txt"), "--map", "/dev/full", source});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "assemble: cannot write /dev/full: No space left on device\n");
  EXPECT_EQ(read_file(dir.path("p.txt")), "old program\n");
  EXPECT_FALSE(temporary_files_left(dir));
}

TEST(Files, StandardOutputThatFailsReportsAndWritesNoMap) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  // The second form starts the command with descriptor 1 closed, so the next file it opens could
  // receive that number and take the output meant for standard output. The system's reason differs
  // between the two forms, hence the comparison of the message's start only.
  for (const std::string redirection : {">/dev/full", ">&-"}) {
    const ProcessResult r = run_process(with_redirections(redirection, {ASSEMBLE, "--map", dir.path("m.map"), source}));
    EXPECT_EQ(r.exit_code, 2) << redirection;
    EXPECT_EQ(r.err.rfind("assemble: cannot write standard output: ", 0), 0u) << redirection << ": " << r.err;
    EXPECT_FALSE(file_exists(dir.path("m.map"))) << redirection;
  }
}

// Neither option touches a file, so standard output is all that can fail here. A lost text must
// still turn the exit code from 0 into 2.
TEST(Files, HelpAndVersionReportAFailedWrite) {
  for (const std::string option : {"--help", "--version"}) {
    const ProcessResult r = run_process(with_redirections(">/dev/full", {ASSEMBLE, option}));
    EXPECT_EQ(r.exit_code, 2) << option;
    EXPECT_EQ(r.err, "assemble: cannot write standard output: No space left on device\n") << option;
  }
}

// A source read from standard input is named <stdin> in the map, as in the
// diagnostics: no file of that name is to be read back.
TEST(Files, MapOfStandardInput) {
  TempDir dir;
  const ProcessResult r =
      run_process({ASSEMBLE, "--map=" + dir.path("m.map"), "-o" + dir.path("p.txt"), "-"}, kSource);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path("p.txt")), kProgram);
  // The comparison stops after the tag of the third line, so the value that follows it is not
  // checked. Position 0 makes rfind accept a match at the start only.
  EXPECT_EQ(read_file(dir.path("m.map")).rfind("regmachine-map 2\nf\t<stdin>\ns\t", 0), 0u);
}

TEST(Files, AFullFileSystemLeavesTheOldProgramAndMapWhole) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  const std::string full = dir.path("full");
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  // Declared after dir and so destroyed before it; a directory cannot be removed while a file
  // system is still mounted on it.
  const CappedTmpfs tmpfs(full, 64 * 1024);
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  // The old program has to be written before fill() takes the remaining space. The map lies
  // outside the small file system, where there is still room, so it stays old only if the failure
  // of the program stops it too.
  write_file(full + "/p.txt", "old program\n");
  write_file(dir.path("m.map"), "old map\n");
  tmpfs.fill();
  const ProcessResult r = run_process({ASSEMBLE, "-o", full + "/p.txt", "--map", dir.path("m.map"), source});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "assemble: cannot write " + full + "/p.txt: No space left on device\n");
  EXPECT_EQ(read_file(full + "/p.txt"), "old program\n");
  EXPECT_EQ(read_file(dir.path("m.map")), "old map\n");
  EXPECT_FALSE(temporary_files_left(dir));
  // temporary_files_left() looked at the outer directory only. This listing shows that no
  // temporary file stayed beside the program either.
  const ProcessResult left = run_process({"/bin/ls", "-A", full});
  EXPECT_EQ(left.out, "filler\np.txt\n");
}

TEST(Files, AReplacedFileKeepsItsPermissionsAndALinkStaysALink) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  write_file(dir.path("p.txt"), "old program\n");
  // 0640 is neither the 0600 that mkstemp gives a temporary file nor the usual 0644 of a new one,
  // so a replacement that did not copy the old mode would show.
  ASSERT_EQ(chmod(dir.path("p.txt").c_str(), 0640), 0);
  // The link's target is relative and is resolved from the link's own directory. Renaming a new
  // file over link.txt would replace the link and leave p.txt old, which the checks below would
  // catch.
  ASSERT_EQ(symlink("p.txt", dir.path("link.txt").c_str()), 0);
  const ProcessResult r = run_process({ASSEMBLE, "-o", dir.path("link.txt"), source});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path("p.txt")), kProgram);
  struct stat status;
  // lstat describes the link itself, where stat would follow it and report the regular file.
  ASSERT_EQ(lstat(dir.path("link.txt").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(dir.path("p.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_FALSE(temporary_files_left(dir));
}

TEST(Files, ANewFileGetsThePermissionsOfTheUmask) {
  TempDir dir;
  const std::string source = dir.write("src.asm", kSource);
  // The shell sets the umask for this one command, so that of the test process stays unchanged,
  // and exec makes the command's exit code the shell's. A new file asks for 0666; without the bits
  // of 027 that leaves 0640.
  const ProcessResult r =
      run_process({"/bin/sh", "-c", "umask 027 && exec \"$@\"", "sh", ASSEMBLE, "-o", dir.path("p.txt"), source});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  struct stat status;
  ASSERT_EQ(stat(dir.path("p.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// --- hostile sources, in bounded memory ---

// Far above what the assembler needs, far below what an unbounded one takes.
constexpr unsigned kMemoryMiB = 256;

// One source that is too large or never ends, with the start of the answer expected. make is a
// plain function pointer, so the lambdas in the table must not capture anything; it is null for
// the devices, which exist already.
struct Hostile {
  std::string name;
  std::string source_path;  // "{big}" stands for the file made by `make`
  void (*make)(const std::string& path);
  int exit_code;
  std::string err;  // the start of standard error
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

void write_repeated(const std::string& path, const std::string& head, const std::string& unit, std::size_t times,
                    const std::string& tail) {
  std::string text = head;
  // Reserving the full length first avoids repeated growth and copying, as the largest files here
  // are over 20 MiB.
  text.reserve(head.size() + unit.size() * times + tail.size());
  for (std::size_t i = 0; i < times; ++i) text += unit;
  write_file(path, text + tail);
}

class HostileSources : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileSources, EndAtOnceInBoundedMemory) {
  const Hostile& h = GetParam();
  TempDir dir;
  const std::string path = h.source_path == "{big}" ? dir.path("big.asm") : h.source_path;
  if (h.make != nullptr) h.make(path);
  // The memory limit applies to the started command only, so the test process may build the large
  // text itself.
  const ProcessResult r = run_process(with_memory_limit(kMemoryMiB, {ASSEMBLE, "-o", dir.path("p.txt"), path}), "", 30);
  EXPECT_EQ(r.exit_code, h.exit_code) << r.err.substr(0, 300);
  std::string expected = h.err;
  if (const std::size_t at = expected.find("{big}"); at != std::string::npos) expected.replace(at, 5, path);
  EXPECT_EQ(r.err.substr(0, expected.size()), expected);
  // A line of millions of bytes must not be echoed whole in the diagnostic, so the size of
  // standard error is bounded as well as its start compared.
  EXPECT_LT(r.err.size(), 4096u);
  EXPECT_FALSE(file_exists(dir.path("p.txt")));
}

// Shared by the four rows stopped by size. The two devices never reach an end, so the limit has to
// act on the bytes read so far.
const std::string kCapMessage = ": longer than 16 MiB, the most a source or a map may be\n";

INSTANTIATE_TEST_SUITE_P(
    Table, HostileSources,
    ::testing::Values(Hostile{"TenMegabyteString", "{big}",
                              [](const std::string& p) { write_repeated(p, "print \"", "x", 10'000'000, "\"\n"); }, 1,
                              "{big}:1:7: error: a string holds at most 10000 bytes\n"},
                      Hostile{"MillionPutc", "{big}",
                              [](const std::string& p) { write_repeated(p, "", "putc @ 1\n", 1'000'000, ""); }, 1,
                              "{big}:10001:1: error: more than 10000 instructions"},
                      Hostile{"HugeArrayLine", "{big}",
                              [](const std::string& p) { write_repeated(p, ".array t =", " 1", 5'000'000, "\n"); }, 1,
                              "{big}:1:1: error: more than 10000 instructions"},
                      Hostile{"TwentyMebibytesOfComment", "{big}",
                              [](const std::string& p) { write_repeated(p, "", "; a comment line\n", 20 << 16, ""); },
                              2, "assemble: cannot read {big}" + kCapMessage},
                      Hostile{"TwentyMebibytesInOneLine", "{big}",
                              [](const std::string& p) { write_repeated(p, "halt ;", "x", 20 << 20, ""); }, 2,
                              "assemble: cannot read {big}" + kCapMessage},
                      Hostile{"DevZero", "/dev/zero", nullptr, 2, "assemble: cannot read /dev/zero" + kCapMessage},
                      Hostile{"DevUrandom", "/dev/urandom", nullptr, 2,
                              "assemble: cannot read /dev/urandom" + kCapMessage}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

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
  // The machine's quotient is not that of C++ for negative numbers. -7 mod 2 is 1, so the quotient
  // is -4: -7 - (-4 * 2) = 1. -7 mod -2 is -3, so the quotient is 2, where C++ gives 3. The
  // smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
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
    // All rows share one program, so each needs a label of its own: next0, next1 and so on.
    const std::string next = "next" + std::to_string(k);
    std::string instructions = row.instructions;
    if (const std::size_t at = instructions.find("{next}"); at != std::string::npos) instructions.replace(at, 6, next);
    // a and b are set again before each row, because earlier rows may have stored their result in
    // them. d is not reset, so a row that reports d must write it first. The label stands at the
    // printing, so a row that jumps still prints its line.
    source += "= $ a @ " + std::to_string(row.a) + "\n= $ b @ " + std::to_string(row.b) + "\n" + instructions + "\n" +
              next + ": puti $ " + row.result_cell + "\nputc @ 10\n";
    expected += row.expected + "\n";
  }
  source += "halt\n";
  TempDir dir;
  ASSERT_EQ(run_process({ASSEMBLE, "-o", dir.path("p.txt"), dir.write("src.asm", source)}).exit_code, 0);
  const ProcessResult r = run_process({RUN, dir.path("p.txt")});
  EXPECT_EQ(r.exit_code, 0);
  // Each row prints one line, so the position of the first differing line is the index of the
  // failing row.
  EXPECT_EQ(r.out, expected);
}

}  // namespace
