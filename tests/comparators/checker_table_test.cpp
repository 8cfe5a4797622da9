// The table of the kit's checkers against the build: scorer and exactly the
// comparators the build makes, in its order, each with the right message its
// program records for a right answer.
#include "checker_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "process.h"

namespace {

// The build's comparators as (name, path), from KIT_COMPARATOR_PATHS.
std::vector<std::pair<std::string, std::string>> built_comparators() {
  std::vector<std::pair<std::string, std::string>> built;
  const std::string pairs = KIT_COMPARATOR_PATHS;
  for (std::size_t start = 0; start <= pairs.size();) {
    std::size_t end = pairs.find('|', start);
    if (end == std::string::npos) end = pairs.size();
    const std::string pair = pairs.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    built.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    start = end + 1;
  }
  return built;
}

TEST(CheckerTable, IsScorerThenTheBuildsComparatorsInOrder) {
  const auto built = built_comparators();
  const auto table = kit_checkers();
  ASSERT_EQ(table.size(), built.size() + 1);
  EXPECT_STREQ(table[0].name, "scorer");
  EXPECT_EQ(table[0].kind, CheckerKind::scorer);
  EXPECT_EQ(table[0].rule, nullptr);
  EXPECT_EQ(table[0].right_message, nullptr);
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(table[i + 1].name, built[i].first);
    EXPECT_EQ(table[i + 1].kind, CheckerKind::comparator) << built[i].first;
    EXPECT_NE(table[i + 1].rule, nullptr) << built[i].first;
  }
}

TEST(CheckerTable, FindsEachByNameAndNoOther) {
  for (const KitChecker& checker : kit_checkers()) EXPECT_EQ(find_kit_checker(checker.name), &checker);
  EXPECT_EQ(find_kit_checker("Scorer"), nullptr);
  EXPECT_EQ(find_kit_checker(""), nullptr);
}

// Each program, given an answer as its own output, records the table's right
// message and full marks.
TEST(CheckerTable, EachRightMessageIsWhatItsProgramRecords) {
  TempDir dir;
  const CheckerSandbox sandbox(dir);
  const std::string answer = dir.write("answer", "1 2\n3\n");
  for (const auto& [name, path] : built_comparators()) {
    const KitChecker* checker = find_kit_checker(name);
    ASSERT_NE(checker, nullptr) << name;
    const ProcessResult r = sandbox.run({path, answer, answer, answer});
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_EQ(sandbox.record(), std::string(checker->right_message) + "\n10\n") << name;
  }
}

}  // namespace
