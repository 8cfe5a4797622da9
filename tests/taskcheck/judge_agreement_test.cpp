// The in-process judge of the search against the real scorer: on mutants of
// the bundled examples' right outputs, full marks from one exactly when from
// the other.
#include <gtest/gtest.h>

#include <string>

#include "example_names.h"
#include "in_process_check.h"
#include "mutants.h"
#include "process.h"

namespace taskcheck {
namespace {

bool scorer_gives_full_marks(const std::string& program, const std::string& output, const TempDir& dir) {
  const std::string file = dir.write("mutant.out", output);
  const std::string record = dir.path("record");
  const ProcessResult r = run_process({SCORER, program, file, program}, {}, 60, RecordPlace{record, {}});
  const std::string text = read_file(record);
  return r.exit_code == 0 && text.size() >= 3 && text.compare(text.size() - 3, 3, "10\n") == 0;
}

class JudgeAgreement : public ::testing::TestWithParam<const char*> {};

TEST_P(JudgeAgreement, FullMarksExactlyWhenScorerGivesThem) {
  const std::string task = std::string(EXAMPLES_DIR) + "/" + GetParam();
  const std::string program = task + "/program.txt";
  TempDir dir;
  InProcessCheck judge;
  ASSERT_TRUE(judge.load(program)) << judge.load_failure().record;
  const std::string right = read_file(task + "/right.out");
  int survivors = 0, judged = 0;
  DistinctHashes seen;
  each_mutant(right, 11, 80, seen, [&](const Mutant& m, std::uint64_t) {
    const bool full = judge.check(m.bytes).full_marks();
    EXPECT_EQ(full, scorer_gives_full_marks(program, m.bytes, dir)) << m.made();
    survivors += full;
    ++judged;
    return true;
  });
  // Both answers occur, or the agreement says little.
  EXPECT_GT(survivors, 0);
  EXPECT_LT(survivors, judged);
}

INSTANTIATE_TEST_SUITE_P(Examples, JudgeAgreement,
                         ::testing::Values("squares", "pair-sums", "alphabet", "fibonacci", "temperatures"),
                         [](const auto& info) { return example_test_name(info.param); });

// A run that writes memory leaves none of it to the next: the judge of a
// checker that refuses any cell left non-zero gives the same answer twice.
TEST(JudgeMemory, EachRunStartsOnZeroMemory) {
  TempDir dir;
  // Reads n; full marks when cell 1000 is still 0 at the start, and then
  // leaves n in it and in cell 5000000.
  const std::string program =
      dir.write("program.txt",
                "geti $ 0\n== $ 1000 @ 0 $ 2\n= $ 1000 $ 0\n= $ 5000000 $ 0\nif $ 2 @ 7\nif @ 1 @ -1\n= $ 3 @ 10\n"
                "putc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 8\nif @ 1 @ -1\n");
  InProcessCheck judge;
  ASSERT_TRUE(judge.load(program)) << judge.load_failure().record;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(judge.check("5\n").full_marks()) << "run " << i;
  EXPECT_FALSE(judge.check("x\n").full_marks());
  EXPECT_TRUE(judge.check("6\n").full_marks());
}

}  // namespace
}  // namespace taskcheck
