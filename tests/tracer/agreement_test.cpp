// The tracer stands in for scorer and run: on every example of the kit it
// must end with the same outcome, output and score as the real programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "agreement.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> files_of(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().extension() == extension) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The scorer tasks: a folder with program.txt and contestant outputs *.out.
std::vector<fs::path> task_folders() {
  std::vector<fs::path> folders;
  for (const fs::directory_entry& e : fs::directory_iterator(EXAMPLES_DIR))
    if (fs::exists(e.path() / "program.txt")) folders.push_back(e.path());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The programs of examples/language/, each with its own inputs (an input
// NAME-more.in or NAME.in belongs to NAME.txt) and the empty input.
struct LanguageRun {
  fs::path program;
  std::vector<std::string> inputs;
};

std::vector<LanguageRun> language_runs() {
  const fs::path dir = fs::path(EXAMPLES_DIR) / "language";
  std::vector<LanguageRun> runs;
  for (const fs::path& program : files_of(dir, ".txt")) {
    if (program.filename() == "expected.txt") continue;
    LanguageRun run{program, {""}};
    const std::string stem = program.stem().string();
    for (const fs::path& input : files_of(dir, ".in")) {
      const std::string name = input.stem().string();
      // The longest program name that the input's name begins with owns it.
      if (name != stem && name.rfind(stem + "-", 0) != 0) continue;
      if (name != stem && fs::exists(dir / (name + ".txt"))) continue;
      run.inputs.push_back(read_file(input.string()));
    }
    runs.push_back(run);
  }
  return runs;
}

TEST(Agreement, ScorerOnEveryExampleTask) {
  const std::vector<fs::path> folders = task_folders();
  ASSERT_GE(folders.size(), 3u);
  for (const fs::path& folder : folders) {
    const std::vector<fs::path> outputs = files_of(folder, ".out");
    ASSERT_FALSE(outputs.empty()) << folder;
    for (const fs::path& output : outputs) {
      TempDir dir;
      EXPECT_EQ(scorer_disagreement((folder / "program.txt").string(), output.string(), dir), "") << output;
    }
  }
}

TEST(Agreement, RunOnEveryLanguageExample) {
  const std::vector<LanguageRun> runs = language_runs();
  ASSERT_GE(runs.size(), 10u);
  for (const LanguageRun& run : runs)
    for (const std::string& input : run.inputs)
      EXPECT_EQ(run_disagreement(run.program.string(), input), "") << run.program << " on \"" << input << "\"";
}

// The language examples as checkers: their inputs as contestant outputs,
// where a byte 255 reads as 26 instead of -1.
TEST(Agreement, ScorerOnEveryLanguageExample) {
  for (const LanguageRun& run : language_runs()) {
    for (const std::string& input : run.inputs) {
      TempDir dir;
      const std::string output = dir.write("output.txt", input);
      EXPECT_EQ(scorer_disagreement(run.program.string(), output, dir), "") << run.program << " on \"" << input << "\"";
    }
  }
}

}  // namespace
