// scorer as a judging system runs it: arguments and files in, eval record,
// report file and exit code out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

// Runs the SCORER binary as a child process on files in a temporary directory and compares its
// exit code and record with literal expectations. Most cases are table rows: a parameterised test
// turns a row into arguments, runs them through a CheckerSandbox and then reads the record back.
// The remaining tests build states a row cannot hold, such as a FIFO or a terminal that hangs up.
// The sandbox keeps its record inside the TempDir, so the directory is declared first and outlives
// it.
constexpr const char* kMissing = "<missing>";

// The program prints "ok" lines, as many as the number it reads, or `n` of them.
std::string prints_ok(int n) {
  std::string text;
  // Bytes 111, 107 and 10 are 'o', 'k' and a line feed, so n = 3 gives nine putc instructions.
  for (int i = 0; i < n; ++i) text += "putc @ 111 putc @ 107 putc @ 10\n";
  // The closing jump to -1 ends the program normally; the row RuntimeError, which lacks it,
  // expects a Runtime Error verdict.
  return text + "if @ 1 @ -1\n";
}

struct Check {
  std::string name;
  std::string program;  // kMissing: no input file
  std::string output;   // kMissing: no output file
  std::string record;   // "{in}" and "{out}" stand for the paths given
  // 0 covers full and partial scores alike, 1 a wrong answer, 2 a wrong output format or a missing
  // output file, 3 a FAIL.
  int exit_code;
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of a dump of the
// object's bytes.
void PrintTo(const Check& c, std::ostream* os) { *os << c.name; }

std::string with_paths(std::string text, const std::string& in, const std::string& out) {
  // The search resumes after the inserted value, so a path that itself contains the key is not
  // expanded again and the loop ends.
  for (const auto& [key, value] : {std::pair{std::string("{in}"), in}, {std::string("{out}"), out}})
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  return text;
}

class ScorerChecks : public ::testing::TestWithParam<Check> {};

TEST_P(ScorerChecks, LeaveRecordAndExitCode) {
  const Check& c = GetParam();
  TempDir dir;
  // For kMissing the path is passed on but nothing is created there; an empty string makes an
  // empty file instead.
  const std::string in = c.program == kMissing ? dir.path("in.txt") : dir.write("in.txt", c.program);
  const std::string out = c.output == kMissing ? dir.path("out.txt") : dir.write("out.txt", c.output);
  const CheckerSandbox sandbox(dir);
  const ProcessResult r = sandbox.run({SCORER, in, out, dir.path("no-answer.txt")});
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(sandbox.record(), with_paths(c.record, in, out));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// Six instructions, with jump targets counted from 1. The third leaves for instruction 6, the
// normal end, once cell 0 equals 26; otherwise the byte is printed and the fifth jumps back to the
// getc at 1.
const std::string kEchoOk = "getc $ 0 == $ 0 @ 26 $ 1 if $ 1 @ 6 putc $ 0 if @ 1 @ 1 if @ 1 @ -1";

// The last line of a record is the number of "ok" lines capped at 10: 25 lines give 10, while 3
// lines give "points 0.30" and 3. MissingOutput has no such line. Only white space may follow the
// tenth line, and byte 255 counts as data, not as the end of the file. Texts with an embedded NUL
// are built with an explicit length, 6 and 15 bytes, because the literal would otherwise stop at
// the NUL. Control bytes come out as '.', but 0xe9 is kept.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ScorerChecks,
    ::testing::Values(Check{"TwelveOk", prints_ok(12), "", "ok there are 12 lines \"ok\"\n10\n", 0},
                      Check{"TenOk", prints_ok(10), " \n\t\r\n", "ok there are 10 lines \"ok\"\n10\n", 0},
                      Check{"TwentyFiveOk", prints_ok(25), "", "ok there are 25 lines \"ok\"\n10\n", 0},
                      Check{"NineOk", prints_ok(9), "", "points 0.90 there are 9 lines \"ok\"\n9\n", 0},
                      Check{"ThreeOk", prints_ok(3), "left unread", "points 0.30 there are 3 lines \"ok\"\n3\n", 0},
                      Check{"NoOutput", "if @ 1 @ -1", "", "points 0.0 there are 0 lines \"ok\"\n0\n", 0},
                      Check{"ExtraInformation", prints_ok(10), " x",
                            "wrong output format Extra information in the output file\n10\n", 2},
                      Check{"Byte255IsExtraInformation", prints_ok(10), "\n\xff",
                            "wrong output format Extra information in the output file\n10\n", 2},
                      Check{"LastOkWithoutLineFeed", kEchoOk, "ok\nok", "points 0.20 there are 2 lines \"ok\"\n2\n", 0},
                      Check{"OnlyExactOkLinesCount", kEchoOk, "ok\r\n ok\nok \nOK\n\nok\nokok\no\nk\nok",
                            "points 0.20 there are 2 lines \"ok\"\n2\n", 0},
                      Check{"EchoReadsToTheEnd", kEchoOk, "ok\nok\nok\nok\nok\n\nok\nok\nok\nok\nok\n",
                            "ok there are 10 lines \"ok\"\n10\n", 0},
                      Check{"RuntimeError", "putc @ 65", "", "wrong answer Runtime Error\n0\n", 1},
                      Check{"TimeLimit", "if @ 1 @ 1", "", "wrong answer Time Limit Exceeded\n0\n", 1},
                      Check{"MalformedInteger", "geti $ 0 " + prints_ok(10), "abc",
                            "wrong output format Expected integer, but \"abc\" found\n0\n", 2},
                      Check{"IntegerOutOfRange", "geti $ 0 " + prints_ok(10), "2147483648",
                            "wrong output format Expected int32, but \"2147483648\" found\n0\n", 2},
                      Check{"IntegerAtTheEnd", "geti $ 0 " + prints_ok(10), " \n",
                            "wrong output format Unexpected end of file - int32 expected\n0\n", 2},
                      Check{"IntegerWithNul", "geti $ 0 " + prints_ok(10), std::string("12\0abc", 6),
                            "wrong output format Expected integer, but \"12.abc\" found\n0\n", 2},
                      // No byte of the contestant's or the setter's text reaches the record as a control sequence.
                      Check{"IntegerWithEscapeSequence", "geti $ 0 " + prints_ok(10), "\x1b[32mAccepted\x1b[0m\x7f",
                            "wrong output format Expected integer, but \".[32mAccepted.[0m.\" found\n0\n", 2},
                      Check{"MnemonicWithControlBytes", std::string("ge\0tc\x1b[2J\x7f\xe9 $ 0", 15), "",
                            "FAIL invalid instruction type \"ge.tc.[2J.\xe9\"\n0\n", 3},
                      Check{"InvalidMnemonic", "GETC $ 0", "", "FAIL invalid instruction type \"GETC\"\n0\n", 3},
                      Check{"BadModeToken", "putc $5", "",
                            "FAIL Token \"$5\" doesn't correspond to pattern \"[$#@]\" ({in})\n0\n", 3},
                      Check{"ProgramEndsInsideAnInstruction", "putc", "",
                            "FAIL Unexpected end of file - token expected ({in})\n0\n", 3},
                      Check{"MissingInputIsAnEmptyProgram", kMissing, "", "wrong answer Runtime Error\n0\n", 1},
                      Check{"MissingOutput", prints_ok(10), kMissing, "wrong output format File not found: \"{out}\"\n",
                            2}),
    [](const auto& info) { return info.param.name; });

TEST(Scorer, MoreThanTenThousandInstructionsFail) {
  TempDir dir;
  std::string program;
  // One instruction per round, one more than ten thousand. Running off the end would give exit
  // code 1, so code 3 shows that the program was refused, not run.
  for (int i = 0; i < 10001; ++i) program += "putc @ 1 ";
  const CheckerSandbox sandbox(dir);
  const ProcessResult r = sandbox.run({SCORER, dir.write("in", program), dir.write("out", ""), dir.path("ans")});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(sandbox.record(), "FAIL this code is too long\n0\n");
}

struct CommandLine {
  std::string name;
  std::vector<std::string> args;
  std::string record;
  int exit_code;
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

const std::string kUsage =
    "Program must be run with the following arguments: <input-file> <output-file> <answer-file> [<report-file> "
    "[<-appes>]]";

class ScorerCommandLines : public ::testing::TestWithParam<CommandLine> {};

TEST_P(ScorerCommandLines, AreCheckedBeforeAnyFile) {
  // The rows hold only what follows the program name. The names in them are not created by the
  // test, and the sandbox passes the record's place through the environment, so a record is
  // expected even without arguments.
  std::vector<std::string> argv{SCORER};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  const TempDir dir;
  const CheckerSandbox sandbox(dir);
  const ProcessResult r = sandbox.run(argv);
  EXPECT_EQ(r.exit_code, GetParam().exit_code);
  EXPECT_EQ(sandbox.record(), GetParam().record);
}

// A wrong number of arguments (0, 2 or 6) adds the hint about --help, whereas five arguments with
// an unknown last one give the usage line alone. Help prints its text into the record and still
// ends as a FAIL with code 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ScorerCommandLines,
    ::testing::Values(CommandLine{"None", {}, "FAIL " + kUsage + "\nUse \"--help\" to get help information\n", 3},
                      CommandLine{
                          "Two", {"a", "b"}, "FAIL " + kUsage + "\nUse \"--help\" to get help information\n", 3},
                      CommandLine{"Six",
                                  {"a", "b", "c", "d", "-appes", "f"},
                                  "FAIL " + kUsage + "\nUse \"--help\" to get help information\n",
                                  3},
                      CommandLine{"BadFifth", {"a", "b", "c", "d", "-xml"}, "FAIL " + kUsage + "\n", 3},
                      CommandLine{"Help",
                                  {"--help", "x"},
                                  "\nuntitled checker\nChecks one contestant's output and reports the verdict.\n\n"
                                  "Program must be run with the following arguments: \n"
                                  "    <input-file> <output-file> <answer-file> [<report-file> [<-appes>]]\n\n"
                                  "FAIL Checker must end with quit or quitf call.\n",
                                  3}),
    [](const auto& info) { return info.param.name; });

struct Report {
  std::string name;
  std::string program;
  std::string output;
  std::vector<std::string> flag;  // empty: plain form
  std::string report;
  std::string record;
  int exit_code;
};

void PrintTo(const Report& c, std::ostream* os) { *os << c.name; }

class ScorerReports : public ::testing::TestWithParam<Report> {};

TEST_P(ScorerReports, TakeTheVerdictInPlaceOfTheRecord) {
  const Report& c = GetParam();
  TempDir dir;
  std::vector<std::string> argv{SCORER, dir.write("in", c.program), dir.write("out", c.output), dir.path("ans"),
                                dir.path("report")};
  // The flag must come fifth, after the report path. An empty vector adds no argument at all,
  // which an empty string would do.
  argv.insert(argv.end(), c.flag.begin(), c.flag.end());
  const CheckerSandbox sandbox(dir);
  const ProcessResult r = sandbox.run(argv);
  EXPECT_EQ(r.exit_code, c.exit_code);
  // Compared byte for byte: the plain form ends without a line feed, the XML form with one.
  EXPECT_EQ(read_file(dir.path("report")), c.report);
  EXPECT_EQ(sandbox.record(), c.record);
}

const std::string kXml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

// With a report file the record keeps only a pointer to it and the score line, so 12 lines still
// leave 10 there. The flag is accepted in either case. In XmlEscapes the markup characters become
// entities, bytes 0x01 and 0x7f become '.', and 0x80 passes unchanged. XmlUnexpectedEof shares
// exit code 2 with the presentation errors but has its own outcome name.
INSTANTIATE_TEST_SUITE_P(
    Table, ScorerReports,
    ::testing::Values(
        Report{
            "Plain", prints_ok(12), "", {}, "there are 12 lines \"ok\"", "\nSee file to check exit message\n10\n", 0},
        Report{"PlainPoints",
               prints_ok(3),
               "",
               {},
               "0.30 there are 3 lines \"ok\"",
               "\nSee file to check exit message\n3\n",
               0},
        Report{"XmlPoints",
               prints_ok(3),
               "",
               {"-appes"},
               kXml + "<result outcome = \"points\" points = \"0.30\">0.30 there are 3 lines &quot;ok&quot;</result>\n",
               "\nSee file to check exit message\n3\n",
               0},
        Report{"XmlAccepted",
               prints_ok(10),
               "",
               {"-APPES"},
               kXml + "<result outcome = \"accepted\">there are 10 lines &quot;ok&quot;</result>\n",
               "\nSee file to check exit message\n10\n",
               0},
        Report{"XmlWrongAnswer",
               "putc @ 1",
               "",
               {"-appes"},
               kXml + "<result outcome = \"wrong-answer\">Runtime Error</result>\n",
               "\nSee file to check exit message\n0\n",
               1},
        Report{"XmlExtraInformation",
               prints_ok(10),
               "x",
               {"-appes"},
               kXml + "<result outcome = \"presentation-error\">Extra information in the output file</result>\n",
               "\nSee file to check exit message\n10\n",
               2},
        Report{"XmlEscapes",
               "geti $ 0",
               "<a&\"b\x01>\x80\x7f",
               {"-appes"},
               kXml + "<result outcome = \"presentation-error\">Expected integer, but "
                      "&quot;&lt;a&amp;&quot;b.&gt;\x80.&quot; found</result>\n",
               "\nSee file to check exit message\n0\n",
               2},
        Report{"XmlUnexpectedEof",
               "geti $ 0",
               "",
               {"-appes"},
               kXml + "<result outcome = \"unexpected-eof\">Unexpected end of file - int32 expected</result>\n",
               "\nSee file to check exit message\n0\n",
               2},
        Report{"XmlFail",
               "nop",
               "",
               {"-appes"},
               kXml + "<result outcome = \"fail\">invalid instruction type &quot;nop&quot;</result>\n",
               "\nSee file to check exit message\n0\n",
               3}),
    [](const auto& info) { return info.param.name; });

TEST(Scorer, AnUnwritableReportFileFailsWithoutAScoreLine) {
  TempDir dir;
  const CheckerSandbox sandbox(dir);
  // The directory no-such-dir is never created, so the report cannot be opened. Twelve lines would
  // have earned 10, yet the record must end after the FAIL line.
  const ProcessResult r = sandbox.run(
      {SCORER, dir.write("in", prints_ok(12)), dir.write("out", ""), dir.path("ans"), dir.path("no-such-dir/report")});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(sandbox.record(), "FAIL Can not write to the result file\n");
}

TEST(Scorer, ADirectoryAsAFileIsAFailureNamingIt) {
  TempDir dir;
  const std::string folder = dir.path("folder");
  mkdir(folder.c_str(), 0700);
  const CheckerSandbox sandbox(dir);
  ProcessResult r = sandbox.run({SCORER, dir.write("in", prints_ok(12)), folder, dir.path("ans")});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(sandbox.record(), "FAIL Can not read from \"" + folder + "\": Is a directory\n");
  // The sandbox is reused, so the exact comparison also shows that a run replaces the previous
  // record rather than adding to it.
  r = sandbox.run({SCORER, folder, dir.write("out", ""), dir.path("ans")});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(sandbox.record(), "FAIL Can not read from \"" + folder + "\": Is a directory\n");
  r = sandbox.run({SCORER, dir.write("in", prints_ok(12)), dir.write("out", ""), folder});  // never read
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(sandbox.record(), "ok there are 12 lines \"ok\"\n10\n");
}

TEST(Scorer, AFifoWithoutWriterReadsAsEmpty) {
  TempDir dir;
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const CheckerSandbox sandbox(dir);
  // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes. The limit
  // of 20 seconds turns such a wait into a failed exit code check instead of a stuck test.
  const ProcessResult r = sandbox.run({SCORER, dir.write("in", prints_ok(10)), fifo, fifo}, "", 20);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(sandbox.record(), "ok there are 10 lines \"ok\"\n10\n");
}

}  // namespace

namespace {

TEST(Scorer, AReadOnlyTmpLeavesNoRecordAndTheSameExitCode) {
  // The read-only /tmp is a mount in a private namespace, which the system may not permit; the
  // test is then skipped with the reason.
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  TempDir dir;
  const CheckerSandbox sandbox(dir);
  // Only /tmp is covered; the input files lie under /var/tmp and stay reachable. The program ends
  // in a Runtime Error, so the expected code 1 differs from both success and a FAIL.
  const ProcessResult r =
      sandbox.run_with_read_only_tmp({SCORER, dir.write("in", "putc @ 1"), dir.write("out", ""), dir.path("ans")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(sandbox.record_exists());
  EXPECT_EQ(r.err, "");
}

// File names are quoted from the command line: their control bytes are shown as '.'.
TEST(Scorer, FileNamesInTheRecordShowNoControlBytes) {
  TempDir dir;
  const CheckerSandbox sandbox(dir);
  // The bad token forces a message that quotes this path. ESC and 0x7f each become '.', while the
  // printable "[31m" between them stays.
  const std::string program = dir.write("in\x1b[31m\x7f", "putc $5");
  const std::string output = dir.write("out", "");
  EXPECT_EQ(sandbox.run({SCORER, program, output, dir.path("ans")}).exit_code, 3);
  EXPECT_EQ(sandbox.record(),
            "FAIL Token \"$5\" doesn't correspond to pattern \"[$#@]\" (" + dir.path("in.[31m.") + ")\n0\n");

  const std::string missing = dir.path("out\r\x1b[2J");
  // The program is still the malformed one, yet the missing output decides the verdict: code 2,
  // not 3.
  EXPECT_EQ(sandbox.run({SCORER, program, missing, dir.path("ans")}).exit_code, 2);
  EXPECT_EQ(sandbox.record(), "wrong output format File not found: \"" + dir.path("out..[2J") + "\"\n");
}

}  // namespace

namespace {

// As root, runs the check as the unprivileged user "nobody", for whom a file
// without read permission is unreadable.
TEST(Scorer, AnUnreadableOutputIsNotFound) {
  if (const std::string why = cannot_run_as_nobody(SCORER); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  // The directory is made with mode 0700, which would stop another user from reaching the files in
  // it.
  chmod(dir.path("").c_str(), 0755);
  const CheckerSandbox sandbox(dir);
  const std::string program = dir.write("in", prints_ok(10));
  const std::string output = dir.write("out", "");
  // Explicit modes override the umask: the program stays readable for nobody, so the output is the
  // one unreadable file. Root could read it even with mode 0, hence the change of user.
  chmod(program.c_str(), 0644);
  chmod(output.c_str(), 0);
  const ProcessResult r = sandbox.run(as_nobody({SCORER, program, output, dir.path("ans")}));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(sandbox.record(), "wrong output format File not found: \"" + output + "\"\n");
}

}  // namespace

namespace {

// An output file whose first read returns a blank line and whose next read,
// made by the look for extra output after ten "ok" lines, fails: a terminal
// whose other side hangs up while the reader waits.
class HangingTerminal {
 public:
  HangingTerminal() {
    // O_CLOEXEC keeps the scorer from inheriting the master; an inherited copy would hold the
    // terminal open after this process closes its own. O_NOCTTY keeps it from becoming the test's
    // controlling terminal. An early return leaves ready_ false, and the destructor closes what
    // was opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw;
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) return;
    // Raw mode is set before the line feed is written, so the byte passes through without line
    // editing or translation.
    cfmakeraw(&raw);
    ready_ = tcsetattr(slave_, TCSANOW, &raw) == 0 && write(master_, "\n", 1) == 1;
  }
  ~HangingTerminal() {
    // Joining comes first because the thread still uses both descriptors, and destroying a
    // joinable std::thread terminates the process.
    if (hang_up_.joinable()) hang_up_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ready() const { return ready_; }
  const std::string& path() const { return path_; }

  // Hangs up once the reader has taken the blank line and waits for more.
  void hang_up_after_first_read() {
    hang_up_ = std::thread([this] {
      int unread = 1;
      // FIONREAD on the slave counts the bytes not yet read. After 5000 polls, at least 5 seconds,
      // the loop gives up and the hang-up follows anyway, so the thread always ends.
      for (int i = 0; i < 5000 && unread > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ioctl(slave_, FIONREAD, &unread);
      }
      // A count of 0 shows only that the byte was taken; the pause gives the reader time to enter
      // its next read.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      close(master_);
      // Keeps the destructor from closing the same number twice, when it might already belong to
      // another file.
      master_ = -1;
    });
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  bool ready_ = false;
  std::thread hang_up_;
};

// The score is set before the final verdict looks for extra output; a read
// error found there is a failure that must not carry that score.
TEST(Scorer, AReadErrorFoundAfterTheScoreEndsWithoutAScoreLine) {
  for (const bool with_report : {false, true}) {
    SCOPED_TRACE(with_report ? "report file" : "record");
    HangingTerminal terminal;
    if (!terminal.ready()) GTEST_SKIP() << "cannot open a pseudo-terminal";
    TempDir dir;
    const CheckerSandbox sandbox(dir);
    std::vector<std::string> argv{SCORER, dir.write("in", prints_ok(10)), terminal.path(), dir.path("ans")};
    if (with_report) argv.push_back(dir.path("report"));
    // Must start before run, which returns only when the scorer has ended. Its 20 second limit
    // leaves room for the thread's polling and pause.
    terminal.hang_up_after_first_read();
    const ProcessResult r = sandbox.run(argv, {}, 20);
    const std::string message = "Can not read from \"" + terminal.path() + "\": Input/output error";
    EXPECT_EQ(r.exit_code, 3);
    // Ten "ok" lines would normally add the line "10"; here the record must stop before it, with
    // or without a report.
    EXPECT_EQ(sandbox.record(), with_report ? "\nSee file to check exit message\n" : "FAIL " + message + "\n");
    if (with_report) {
      EXPECT_EQ(read_file(dir.path("report")), message);
    }
  }
}

}  // namespace
