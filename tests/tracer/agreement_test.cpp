// The tracer stands in for scorer and run: on every example of the kit, from
// its program text and from its assembly source, it must end with the same
// outcome, output and score as the real programs.
#include "agreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler.h"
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

// Untraced the run has no observer; traced, every step is observed (and the
// first lines written).
const std::vector<std::string> kWatched[] = {{}, {"--trace", "--limit", "20"}};

// The program text, and the assembly source it is made from where there is one.
std::vector<fs::path> forms_of(const fs::path& program) {
  std::vector<fs::path> forms{program};
  fs::path source = program;
  source.replace_extension(".asm");
  if (fs::exists(source)) forms.push_back(source);
  return forms;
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
      for (const fs::path& traced : forms_of(folder / "program.txt"))
        for (const std::vector<std::string>& options : kWatched)
          EXPECT_EQ(
              scorer_disagreement((folder / "program.txt").string(), traced.string(), output.string(), dir, options),
              "")
              << traced << " on " << output;
    }
  }
}

TEST(Agreement, RunOnEveryLanguageExample) {
  const std::vector<LanguageRun> runs = language_runs();
  ASSERT_GE(runs.size(), 10u);
  for (const LanguageRun& run : runs)
    for (const std::string& input : run.inputs)
      for (const fs::path& traced : forms_of(run.program))
        for (const std::vector<std::string>& options : kWatched)
          EXPECT_EQ(run_disagreement(run.program.string(), traced.string(), input, options), "")
              << traced << " on \"" << input << "\"";
}

// The language examples as checkers: their inputs as contestant outputs,
// where a byte 255 reads as 26 instead of -1.
TEST(Agreement, ScorerOnEveryLanguageExample) {
  for (const LanguageRun& run : language_runs()) {
    for (const std::string& input : run.inputs) {
      TempDir dir;
      const std::string output = dir.write("output.txt", input);
      for (const fs::path& traced : forms_of(run.program))
        EXPECT_EQ(scorer_disagreement(run.program.string(), traced.string(), output, dir), "")
            << traced << " on \"" << input << "\"";
    }
  }
}

// The ends of a check that the examples do not reach, each as scorer meets it.
struct Edge {
  const char* name;
  std::string program;
  std::string output;
};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

const std::string kTenOk = repeated("putc @ 111 putc @ 107 putc @ 10 ", 10) + "if @ 1 @ -1";

TEST(Agreement, ScorerOnEdgesTheExamplesMiss) {
  const Edge edges[] = {
      {"a NUL inside the rejected token", "geti $ 0 if @ 1 @ -1", std::string("12\0abc", 6)},
      {"an escape sequence in the rejected token", "geti $ 0 if @ 1 @ -1", "\x1b[31mred\x7f"},
      {"extra text after full marks", kTenOk, "left over"},
      {"a byte 255 after full marks", kTenOk, "\xff"},
      {"blanks after full marks", kTenOk, " \r\n\t"},
      {"a reader fault of the program text", "= $ 0 @ 007", ""},
      {"an unknown mnemonic", "jump @ 1", ""},
      {"too long a program", repeated("if @ 1 @ -1 ", 10001), ""},
      {"an empty program", "", ""},
      {"byte 255 read as 26", "getc $ 0 == $ 0 @ 26 $ 1 if $ 1 @ 5 if @ 1 @ -1 " + kTenOk, "\xff"},
      {"an integer at the end", "geti $ 0 if @ 1 @ -1", " \n"},
      {"an integer out of range", "geti $ 0 if @ 1 @ -1", "-2147483649"},
  };
  for (const Edge& e : edges) {
    TempDir dir;
    const std::string program = dir.write("program.txt", e.program);
    const std::string output = dir.write("output.txt", e.output);
    EXPECT_EQ(scorer_disagreement(program, program, output, dir), "") << e.name;
  }
  TempDir dir;
  const std::string program = dir.write("program.txt", "if @ 1 @ -1");
  EXPECT_EQ(scorer_disagreement(program, program, dir.path("missing.out"), dir), "") << "no output file";
  EXPECT_EQ(scorer_disagreement(dir.path("missing.txt"), dir.path("missing.txt"), program, dir), "") << "no input file";
}

// A kept map must be what its source makes, as `assemble --map` run in the
// folder writes it: the trace checks of the examples read it.
TEST(ExampleMaps, AreWhatTheirSourcesAssembleTo) {
  int maps = 0;
  for (const fs::path& folder : task_folders()) {
    const fs::path map = folder / "program.map";
    if (!fs::exists(map)) continue;
    ++maps;
    const AssemblyResult result = assemble("program.asm", read_file((folder / "program.asm").string()));
    ASSERT_TRUE(result.ok) << result.diagnostics;
    EXPECT_EQ(result.map_text, read_file(map.string())) << map;
  }
  EXPECT_GE(maps, 1);
}

}  // namespace
