// expected.txt read and written: blocks, comments wherever they stand, the
// layout kept by a rewrite.
#include "task_file.h"

#include <gtest/gtest.h>

namespace taskcheck {
namespace {

// Feeds literal texts to parse_task_file and looks at the blocks, the error text and the exit
// status taken from them, then has rewritten_task_file print a parsed file back. No test touches
// the disk, so each input stands whole in its test.
TEST(TaskFile, ReadsBlocksPastCommentsAndDropsTrailingEmptyLines) {
  const TaskFile f =
      parse_task_file("# head\n\n== scorer a b c\n# inside\nexit 0\n\nline\n# between\n\n\n== run p\nexit 12\n");
  ASSERT_TRUE(f.error.empty()) << f.error;
  ASSERT_EQ(f.blocks.size(), 2u);
  EXPECT_EQ(f.blocks[0].words, (std::vector<std::string>{"scorer", "a", "b", "c"}));
  EXPECT_EQ(f.blocks[0].lines, (std::vector<std::string>{"", "line"}));
  EXPECT_EQ(expected_exit(f.blocks[0]), 0);
  EXPECT_EQ(f.blocks[1].lines, std::vector<std::string>{});
  EXPECT_EQ(expected_exit(f.blocks[1]), 12);
}

TEST(TaskFile, ExitLineMustBeExitAndDigits) {
  // The block itself is kept whatever its exit line; the -1 comes from expected_exit. A trailing
  // space or a fourth digit is enough for it.
  for (const char* bad : {"exit", "exit x", "exit -1", "exit 1 ", "exits 0", "exit 1234"}) {
    const TaskFile f = parse_task_file(std::string("== run p\n") + bad + "\n");
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(expected_exit(f.blocks[0]), -1) << bad;
  }
}

TEST(TaskFile, TextBeforeTheFirstBlockAndNoBlockAreErrors) {
  EXPECT_EQ(parse_task_file("x\n== run p\nexit 0\n").error, "text before the first block must be a comment: x");
  EXPECT_EQ(parse_task_file("# only\n\n").error, "expected.txt holds no check");
}

TEST(TaskFile, RewriteReplacesOnlyTheChosenBlocks) {
  const TaskFile f = parse_task_file("# a\n== run p\nexit 1\nold\n# c\n\n== run q\nexit 0\nsame\n");
  // One entry per block, in order: {} leaves its block as it was, comments and empty lines
  // included.
  EXPECT_EQ(rewritten_task_file(f, {{true, 0, {"new", "two"}}, {}}),
            "# a\n== run p\nexit 0\nnew\ntwo\n# c\n\n== run q\nexit 0\nsame\n");
  EXPECT_EQ(rewritten_task_file(f, {{}, {}}), "# a\n== run p\nexit 1\nold\n# c\n\n== run q\nexit 0\nsame\n");
}

}  // namespace
}  // namespace taskcheck
