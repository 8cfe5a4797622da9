// trace under hostile input and lost output: bounded memory whatever the
// source or map, and the exit status of the program it stands in for when its
// output is lost, or its own status 4 when its own text is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "process.h"
#include "surroundings.h"

namespace {

const std::string kHalt = "if @ 1 @ -1\n";
const std::string kPrintsAndHalts = "putc @ 65\n" + kHalt;
// More than a pipe holds, so that a reader gone is seen before the end.
const std::string kPrintsMuch = "+ $ 0 @ 1 $ 0 putc @ 46 < $ 0 @ 200000 $ 1 if $ 1 @ 1 " + kHalt;

// The lines of the summary that say how the run ended.
std::string ending(const std::string& err) {
  std::string kept;
  for (std::size_t begin = 0; begin < err.size();) {
    std::size_t end = err.find('\n', begin);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(begin, end - begin);
    if (line.rfind("outcome: ", 0) == 0 || line.rfind("message: ", 0) == 0 || line.rfind("score: ", 0) == 0 ||
        line.rfind("trace: ", 0) == 0)
      kept += line + "\n";
    begin = end + 1;
  }
  return kept;
}

// --- lost output ---

struct LostOutput {
  std::string name;
  std::vector<std::string> args;  // "{prog}" the program, "{out}" an empty contestant's output
  std::string redirections;       // as the shell writes them; "| true" is a reader gone at once
  std::string program;
  int exit_code;
  std::string ending;  // the summary's outcome, message and score lines, or the tracer's error
};

void PrintTo(const LostOutput& c, std::ostream* os) { *os << c.name; }

class TraceLostOutput : public ::testing::TestWithParam<LostOutput> {};

TEST_P(TraceLostOutput, EndsWithTheStatusItMust) {
  const LostOutput& c = GetParam();
  TempDir dir;
  const std::string program = dir.write("prog.txt", c.program);
  const std::string output = dir.write("out.txt", "");
  std::vector<std::string> argv{TRACE};
  for (const std::string& a : c.args) argv.push_back(a == "{prog}" ? program : a == "{out}" ? output : a);
  if (c.redirections == "| true")
    argv.insert(argv.begin(), {"/bin/bash", "-c", "trap '' PIPE; \"$@\" | true; exit ${PIPESTATUS[0]}", "bash"});
  else
    argv = with_redirections(c.redirections, argv);
  const ProcessResult r = run_process(argv);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  EXPECT_EQ(ending(r.err), c.ending) << r.err;
}

const std::string kCannotWrite = "outcome: output lost\nmessage: FAIL Can not write to standard output\n";

INSTANTIATE_TEST_SUITE_P(
    Table, TraceLostOutput,
    ::testing::Values(
        // As run: the verdict and status that run gives.
        LostOutput{"FullDevice", {"{prog}"}, ">/dev/full", kPrintsAndHalts, 3, kCannotWrite},
        LostOutput{"ClosedOutput", {"{prog}"}, ">&-", kPrintsAndHalts, 3, kCannotWrite},
        LostOutput{"ReaderGone", {"{prog}"}, "| true", kPrintsMuch, 3, kCannotWrite},
        LostOutput{
            "OutputFileOnAFullDevice", {"--output", "/dev/full", "{prog}"}, "", kPrintsAndHalts, 3, kCannotWrite},
        LostOutput{"NothingToLose", {"{prog}"}, ">/dev/full", kHalt, 0, "outcome: halted\n"},
        LostOutput{"FaultKeepsItsVerdict",
                   {"{prog}"},
                   ">/dev/full",
                   "putc @ 65\n",
                   1,
                   "outcome: fault\nmessage: wrong answer Runtime Error\n"},
        // As scorer: what the machine printed is shown by the tracer, and its loss is the tracer's own fault.
        LostOutput{"ShownOutputLost",
                   {"--scorer", "{prog}", "{out}"},
                   ">/dev/full",
                   kPrintsAndHalts,
                   4,
                   "outcome: halted\nmessage: points 0.0 there are 0 lines \"ok\"\nscore: 0\n"
                   "trace: cannot write standard output: No space left on device\n"},
        // The trace and the summary are the tracer's own text: when they cannot be written whole, status 4.
        LostOutput{"TraceLost", {"--trace", "{prog}"}, "2>/dev/full", kPrintsAndHalts, 4, ""},
        LostOutput{"SummaryLost", {"{prog}"}, "2>/dev/full", kHalt, 4, ""},
        LostOutput{"HelpLost",
                   {"--help"},
                   ">/dev/full",
                   kHalt,
                   4,
                   "trace: cannot write standard output: No space left on device\n"},
        LostOutput{"VersionLost",
                   {"--version"},
                   ">/dev/full",
                   kHalt,
                   4,
                   "trace: cannot write standard output: No space left on device\n"}),
    [](const auto& info) { return info.param.name; });

// A fault of a file the machine reads is no fault of the program.
TEST(TraceFiles, AnUnreadableInputIsNotARejectedProgram) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", "getc $ 0 " + kHalt);
  const std::string directory = dir.path("");
  ProcessResult r = run_process({TRACE, "--scorer", program, directory});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(ending(r.err),
            "outcome: unreadable input\nmessage: FAIL Can not read from \"" + directory + "\": Is a directory\n");
  r = run_process({TRACE, program}, "");
  EXPECT_EQ(ending(r.err), "outcome: halted\n");
  r = run_process({TRACE, dir.write("bad.txt", "bad")});
  EXPECT_EQ(ending(r.err), "outcome: program rejected\nmessage: FAIL invalid instruction type \"bad\"\n");
}

// An assembly's machine text goes to the parser in memory: no temporary file,
// so neither TMPDIR nor /tmp need be writable.
TEST(TraceFiles, AnAssemblyNeedsNoTemporaryFile) {
  TempDir dir;
  const std::string source = dir.write("p.asm", "putc @ 'A'\nhalt\n");
  const std::vector<std::string> argv{"/bin/sh", "-c", "TMPDIR=/nonexistent/dir exec \"$@\"", "sh", TRACE, source};
  ASSERT_EQ(mkdir(dir.path("tmp").c_str(), 0755), 0);
  const ProcessResult r = run_process(argv, "", 60, RecordPlace{std::nullopt, dir.path("tmp"), true});
  if (!r.sandbox_error.empty()) GTEST_SKIP() << r.sandbox_error;
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "A");
  EXPECT_EQ(ending(r.err), "outcome: halted\n");
}

// --- hostile sources and maps, in bounded memory ---

constexpr unsigned kMemoryMiB = 256;

void write_repeated(const std::string& path, const std::string& head, const std::string& unit, std::size_t times) {
  std::string text = head;
  text.reserve(head.size() + unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  write_file(path, text);
}

ProcessResult trace_limited(const std::vector<std::string>& args) {
  std::vector<std::string> argv{TRACE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(with_memory_limit(kMemoryMiB, argv), "", 30);
}

const std::string kTooLong = ": longer than 16 MiB, the most a source or a map may be\n";

TEST(TraceHostile, SourcesThatCannotBeValidEndAtOnce) {
  TempDir dir;
  const std::string string_source = dir.path("string.asm");
  write_repeated(string_source, "print \"", "x", 10'000'000);
  ProcessResult r = trace_limited({string_source});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.err.rfind(string_source + ":1:7: error: a string holds at most 10000 bytes\n", 0), 0u) << r.err;

  const std::string putc_source = dir.path("putc.asm");
  write_repeated(putc_source, "", "putc @ 1\n", 1'000'000);
  r = trace_limited({putc_source});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.err.rfind(putc_source + ":10001:1: error: more than 10000 instructions", 0), 0u) << r.err;

  for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
    r = trace_limited({"--asm", device});
    EXPECT_EQ(r.exit_code, 4) << device;
    EXPECT_EQ(r.err, "trace: cannot read " + device + kTooLong);
  }
  const std::string comment = dir.path("comment.asm");
  write_repeated(comment, "", "; a comment line and nothing else\n", 600'000);
  r = trace_limited({comment});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.err, "trace: cannot read " + comment + kTooLong);
}

TEST(TraceHostile, AMapOfAnySizeIsRefusedPastTheCap) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", kHalt);
  for (const std::string& map : {std::string("/dev/zero"), std::string("/dev/urandom")}) {
    const ProcessResult r = trace_limited({"--map", map, program});
    EXPECT_EQ(r.exit_code, 4) << map;
    EXPECT_EQ(r.err, "trace: cannot read " + map + kTooLong) << map;
  }
}

// The map's source is read only as far as the lines the trace shows.
TEST(TraceHostile, AMapsSourceIsReadOnlyAsFarAsItsLinesAreShown) {
  TempDir dir;
  const std::string program = dir.write("prog.txt", kHalt);
  const std::string long_source = dir.path("long.asm");
  write_repeated(long_source, "halt\n", "; a comment line and nothing else\n", 6'000'000);  // 200 MiB
  const std::string one_line = dir.path("one_line.asm");
  write_repeated(one_line, "halt ;", "c", 200'000'000);
  for (const std::string& source : {long_source, one_line, std::string("/dev/zero"), std::string("/dev/urandom")}) {
    const std::string map = dir.write("m.map", "regmachine-map 1\nf\t" + source + "\ni\t1\t1\t1\t\n");
    const ProcessResult r = trace_limited({"--trace", "--map", map, program});
    EXPECT_EQ(r.exit_code, 0) << source << ": " << r.err.substr(0, 300);
    EXPECT_EQ(ending(r.err), "outcome: halted\n") << source;
    EXPECT_LT(r.err.size(), 8192u) << source;
  }
}

}  // namespace
