// The frame of every comparator, seen from outside: command line, opening of
// the files, eval record, standard error and exit status, for all seven
// programs. Each run writes the one eval record, so these tests hold its lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

struct Program {
  const char* name;
  const char* path;
  const char* right_message;
};

const Program programs[] = {
    {"lines_text_nowhite", LINES_TEXT_NOWHITE_PATH, "Right Output!!!"},
    {"line_text_nowhite", LINE_TEXT_NOWHITE_PATH, "Right Output!!!"},
    {"lines_text_exact", LINES_TEXT_EXACT_PATH, "Right Output!!!"},
    {"line_text_exact", LINE_TEXT_EXACT_PATH, "Right Output!!!"},
    {"lines_integers", LINES_INTEGERS_PATH, "Right output!!!"},
    {"line_integers", LINE_INTEGERS_PATH, "Right output!!!"},
    {"one_integer", ONE_INTEGER_PATH, "Right output!!!"},
};

void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }

const std::string stale_record = "an earlier record\n7\n";
const std::string usage = "Usage: tavro_e <in> <out> <ans>\n";

// In the rows, "@name" is a file in the scratch directory: "one" holds "1\n",
// "two" holds "2\n", "empty" nothing, "dir" is a directory and "fifo" a FIFO
// that nobody writes; other names do not exist. The first argument never
// exists, which must change nothing. "RIGHT" in a record stands for the
// program's right message; a null record means the earlier one stays.
struct FrameRow {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* record;
  std::string err;
};

const FrameRow frame_rows[] = {
    {"NoArguments", {}, 0, nullptr, usage},
    {"TwoArguments", {"/no/input", "@one"}, 0, nullptr, usage},
    {"FourArguments", {"/no/input", "@one", "@one", "@one"}, 0, nullptr, usage},
    {"MissingOutput",
     {"/no/input", "@absent_out", "@one"},
     0,
     "Can not open player's output file!\n0\n",
     "Can not open @absent_out!\n"},
    {"MissingAnswer",
     {"/no/input", "@one", "@absent_ans"},
     0,
     "Can not open standard answer!\n0\n",
     "Can not open @absent_ans!\n"},
    {"BothMissing",
     {"/no/input", "@absent_out", "@absent_ans"},
     0,
     "Can not open player's output file!\n0\n",
     "Can not open @absent_out!\n"},
    {"Right", {"/no/input", "@one", "@one"}, 1, "RIGHT\n10\n", ""},
    {"Wrong", {"/no/input", "@one", "@two"}, 0, "Wrong Answer\n0\n", ""},
    {"DirectoryAsOutput", {"/no/input", "@dir", "@empty"}, 0, "Wrong Answer\n0\n", ""},
    {"DirectoryAsAnswer", {"/no/input", "@empty", "@dir"}, 0, "Wrong Answer\n0\n", ""},
    {"FifoWithoutWriterReadsEmpty", {"/no/input", "@fifo", "@empty"}, 1, "RIGHT\n10\n", ""},
};

void PrintTo(const FrameRow& row, std::ostream* os) { *os << row.name; }

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The files the rows name, in a directory of the test's own.
class Scratch {
 public:
  Scratch() {
    dir.write("one", "1\n");
    dir.write("two", "2\n");
    dir.write("empty", "");
    mkdir(dir.path("dir").c_str(), 0755);
    mkfifo(dir.path("fifo").c_str(), 0644);
  }

  std::string path(const std::string& name) const { return dir.path(name); }

  TempDir dir;
};

class Frame : public testing::TestWithParam<std::tuple<Program, FrameRow>> {};

TEST_P(Frame, LeavesRecordStatusAndStandardError) {
  const auto& [program, row] = GetParam();
  const Scratch scratch;
  const CheckerSandbox sandbox(scratch.dir);
  std::vector<std::string> argv{program.path};
  for (const std::string& arg : row.args) argv.push_back(replace_all(arg, "@", scratch.path("")));
  write_file(sandbox.record_path(), stale_record);

  const ProcessResult run = sandbox.run(argv, {}, 10);

  EXPECT_EQ(run.exit_code, row.status);
  std::string record = row.record ? replace_all(row.record, "RIGHT", program.right_message) : stale_record;
  EXPECT_EQ(sandbox.record(), record);
  EXPECT_EQ(run.err, replace_all(row.err, "@", scratch.path("")));
  EXPECT_EQ(run.out, "");
}

std::string frame_case_name(const testing::TestParamInfo<Frame::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, Frame,
                         testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(frame_rows)), frame_case_name);

// The record's directory made read-only in a private mount namespace.
class UnwritableRecord : public testing::TestWithParam<Program> {};

TEST_P(UnwritableRecord, SaysSoOnStandardErrorOnly) {
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  const Program& program = GetParam();
  const Scratch scratch;
  const CheckerSandbox sandbox(scratch.dir);
  write_file(sandbox.record_path(), stale_record);

  const ProcessResult run =
      sandbox.run_with_read_only_tmp({program.path, "/no/input", scratch.path("one"), scratch.path("one")});

  EXPECT_EQ(run.exit_code, 0);
  // The stale record there is refused, and the line after says why.
  EXPECT_EQ(run.err,
            "Can not open /tmp/_eval.score!\n"
            "Refused eval record /tmp/_eval.score: it cannot be opened for writing: Read-only file system\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(sandbox.record(), stale_record);
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, UnwritableRecord, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// As root, the comparator runs as the unprivileged user "nobody", for whom a
// file without read permission cannot be opened.
class UnreadableFile : public testing::TestWithParam<Program> {};

TEST_P(UnreadableFile, CanNotBeOpened) {
  const Program& program = GetParam();
  if (const std::string why = cannot_run_as_nobody(program.path); !why.empty()) GTEST_SKIP() << why;
  const Scratch scratch;
  chmod(scratch.path("").c_str(), 0755);
  chmod(scratch.path("one").c_str(), 0644);
  const std::string locked = scratch.dir.write("locked", "1\n");
  chmod(locked.c_str(), 0);
  const CheckerSandbox sandbox(scratch.dir);
  auto run = [&](const std::string& out, const std::string& ans) {
    return sandbox.run(as_nobody({program.path, "/no/input", out, ans}), {}, 10);
  };

  ProcessResult r = run(locked, scratch.path("one"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "Can not open " + locked + "!\n");
  EXPECT_EQ(sandbox.record(), "Can not open player's output file!\n0\n");
  r = run(scratch.path("one"), locked);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "Can not open " + locked + "!\n");
  EXPECT_EQ(sandbox.record(), "Can not open standard answer!\n0\n");
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, UnreadableFile, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
