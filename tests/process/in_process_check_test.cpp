// scorer's check in the process against scorer as a process: the same exit
// status, score and eval record, byte for byte, on the bundled examples'
// outputs and on a table of ends of every kind, with checks of one program
// following each other in one process.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_names.h"
#include "in_process_check.h"
#include "process.h"

namespace {

struct ProcessEnd {
  int exit_status;
  std::string record;
};

ProcessEnd scorer_process(const std::string& program, const std::string& output_file, const TempDir& dir) {
  const std::string record = dir.path("record");
  const ProcessResult r = run_process({SCORER, program, output_file, program}, {}, 60, RecordPlace{record, {}});
  return {r.exit_code, read_file(record)};
}

void expect_same_end(const CheckResult& in_process, const ProcessEnd& process) {
  EXPECT_EQ(in_process.exit_status, process.exit_status);
  EXPECT_EQ(in_process.record, process.record);
  // The score is the record's last line whenever the record has one.
  const std::size_t cut = process.record.find('\n');
  if (cut != std::string::npos && cut + 1 < process.record.size()) {
    EXPECT_EQ(std::to_string(in_process.score) + "\n", process.record.substr(cut + 1));
  }
}

std::vector<std::string> files_ending_in(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

class ExampleOutputs : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleOutputs, EndAsScorerEnds) {
  const std::string task = std::string(EXAMPLES_DIR) + "/" + GetParam();
  const std::string program = task + "/program.txt";
  TempDir dir;
  InProcessCheck check;
  ASSERT_TRUE(check.load(program)) << check.load_failure().record;
  const std::vector<std::string> outputs = files_ending_in(task, ".out");
  ASSERT_FALSE(outputs.empty());
  // Twice over, so that each check follows one of another end.
  for (int round = 0; round < 2; ++round)
    for (const std::string& name : outputs) {
      SCOPED_TRACE(name);
      expect_same_end(check.check(read_file(task + "/" + name)), scorer_process(program, task + "/" + name, dir));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleOutputs,
                         ::testing::Values("squares", "pair-sums", "alphabet", "fibonacci", "temperatures", "primes"),
                         [](const auto& info) { return example_test_name(info.param); });

struct Case {
  const char* name;
  std::string output;
};

// Reads numbers up to a 0 and prints "ok" for each; any other character
// of the output than a number is the library's to judge.
const char* kOkPerNumber =
    "geti $ 0\nif $ 0 @ 3\nif @ 1 @ -1\nputc @ 111\nputc @ 107\nputc @ 10\nif @ 1 @ 0\n";

class Ends : public ::testing::TestWithParam<Case> {};

TEST_P(Ends, EndAsScorerEnds) {
  TempDir dir;
  const std::string program = dir.write("program.txt", kOkPerNumber);
  InProcessCheck check;
  ASSERT_TRUE(check.load(program)) << check.load_failure().record;
  const std::string output_file = dir.write("output", GetParam().output);
  expect_same_end(check.check(GetParam().output), scorer_process(program, output_file, dir));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ends,
    ::testing::Values(Case{"FullMarks", "1 1 1 1 1 1 1 1 1 1 0\n"}, Case{"ElevenOk", "1 1 1 1 1 1 1 1 1 1 1 0"},
                      Case{"Points", "1 2 3 0\n"}, Case{"NoOk", "0"}, Case{"Empty", ""},
                      Case{"ExtraAfterFullMarks", "1 1 1 1 1 1 1 1 1 1 0 more\n"},
                      Case{"NotANumber", "1 x 0\n"}, Case{"TooLarge", "99999999999 0"},
                      Case{"NulAndByte255", std::string("1 \0\xff 0", 6)}, Case{"EndsInsideNumbers", "1 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that faults or loops ends the check with the machine's verdict.
TEST(MachineEnds, EndAsScorerEnds) {
  TempDir dir;
  for (const char* text : {"= $ 8388608 @ 1\nif @ 1 @ -1\n", "if @ 1 @ 0\n"}) {
    const std::string program = dir.write("program.txt", text);
    InProcessCheck check;
    ASSERT_TRUE(check.load(program)) << check.load_failure().record;
    expect_same_end(check.check("ok\n"), scorer_process(program, dir.write("output", "ok\n"), dir));
  }
}

struct ProgramCase {
  std::string program;  // the file's path
  bool judges;          // whether an output can be judged by it
};

// scorer ends on a program it cannot parse or read, whatever the output, and
// so does every check of it; an empty or missing program is parsed as empty.
TEST(ProgramEnds, EveryCheckEndsAsScorerEnds) {
  TempDir dir;
  const std::string output_file = dir.write("output", "1 0\n");
  for (const ProgramCase& c : {ProgramCase{dir.write("bad.txt", "jump @ 1\n"), false},
                               ProgramCase{dir.path(""), false}, ProgramCase{dir.write("empty.txt", ""), true},
                               ProgramCase{dir.path("missing.txt"), true}}) {
    SCOPED_TRACE(c.program);
    InProcessCheck check;
    EXPECT_EQ(check.load(c.program), c.judges);
    const ProcessEnd end = scorer_process(c.program, output_file, dir);
    if (!c.judges) expect_same_end(check.load_failure(), end);
    expect_same_end(check.check("1 0\n"), end);
  }
}

}  // namespace
