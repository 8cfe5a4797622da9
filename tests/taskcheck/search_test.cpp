// taskcheck --search as a setter runs it: the hole of a checker found, its
// fix, survivors accepted by content, and a report that the number of
// workers cannot change.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "example_names.h"
#include "task_fixture.h"

namespace {

ProcessResult search(const TempDir& dir, std::vector<std::string> options = {}) {
  std::vector<std::string> argv = {TASKCHECK, "--search"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(folder_of(dir));
  return run_process(argv);
}

bool is_hash(const std::string& word) {
  return word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The survivor lines, "survivor" or "accepted" and the rest, without their
// hashes, whose form is checked here.
std::vector<std::string> survivors(const std::string& report) {
  std::vector<std::string> found;
  std::istringstream in(report);
  for (std::string text; std::getline(in, text);) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos || text.size() <= blank + 17) continue;
    const std::string word = text.substr(0, blank);
    if ((word == "survivor" || word == "accepted") && is_hash(text.substr(blank + 1, 16)) && text[blank + 17] == ' ')
      found.push_back(word + text.substr(blank + 17));
  }
  return found;
}

// The hash of the survivor whose line ends in `rest`.
std::string hash_of(const std::string& report, const std::string& rest) {
  std::istringstream in(report);
  for (std::string text; std::getline(in, text);)
    if (text.rfind("survivor ", 0) == 0 && text.size() > 26 && text.substr(26) == rest) return text.substr(9, 16);
  return {};
}

const std::vector<std::string> kBlankSurvivors = {
    "survivor right.out line 1: \"7\\n\" -> \"7\\x20\\n\"  (line 1: a blank added at its end)",
    "survivor right.out line 1: \"7\\n\" -> \"7\"  (the final line feed removed)",
    "survivor right.out line 1: \"7\\n\" -> \"7\\r\\n\"  (CR LF line ends)"};

TEST(TaskSearch, FindsTheHoleOfAChecker) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  std::vector<std::string> expected = {"survivor right.out line 1: \"7\\n\" -> \"-7\\n\"  (line 1: integer negated)"};
  expected.insert(expected.end(), kBlankSurvivors.begin(), kBlankSurvivors.end());
  EXPECT_EQ(survivors(r.out), expected) << r.out;
  EXPECT_TRUE(r.out.find("4 survivors, 4 not accepted in survivors.txt\n") != std::string::npos) << r.out;
}

TEST(TaskSearch, TheFixLeavesOnlyOtherRightAnswers) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  const ProcessResult r = search(dir);
  EXPECT_EQ(survivors(r.out), kBlankSurvivors) << r.out;
}

TEST(TaskSearch, AcceptedSurvivorsStayAcceptedUnderAnySeedAndCount) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  const ProcessResult first = search(dir, {"--accept"});
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_TRUE(first.out.find("added 3 to ") != std::string::npos) << first.out;
  const std::string kept = read_file(dir.path("survivors.txt"));
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 3) << kept;
  for (const char* seed : {"2", "99"}) {
    const ProcessResult again = search(dir, {"--seed", seed, "--count", "200"});
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(survivors(again.out).size(), 3u) << again.out;
    for (const std::string& s : survivors(again.out)) EXPECT_EQ(s.rfind("accepted ", 0), 0u) << s;
    EXPECT_TRUE(again.out.find("3 survivors, 0 not accepted") != std::string::npos) << again.out;
  }
}

TEST(TaskSearch, ASurvivorsFileOfTheSetterAcceptsByHashAndKeepsComments) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult first = search(dir);
  const std::string hash = hash_of(first.out, "right.out line 1: \"7\\n\" -> \"-7\\n\"  (line 1: integer negated)");
  ASSERT_TRUE(is_hash(hash)) << first.out;
  dir.write("survivors.txt", "# -7 squares to 49 too, and the task asks for its square\n" + hash + "\n");
  const ProcessResult again = search(dir);
  EXPECT_EQ(again.exit_code, 1) << again.out;
  EXPECT_TRUE(again.out.find("accepted " + hash + " right.out") != std::string::npos) << again.out;
  EXPECT_TRUE(again.out.find("4 survivors, 3 not accepted") != std::string::npos) << again.out;
}

TEST(TaskSearch, TheReportIsTheSameWhateverTheWorkers) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const std::string one = search(dir, {"-j", "1", "--seed", "5"}).out;
  EXPECT_EQ(search(dir, {"-j", "3", "--seed", "5"}).out, one);
  EXPECT_EQ(search(dir, {"-j", "8", "--seed", "5"}).out, one);
}

TEST(TaskSearch, TheCountBoundsTheMutants) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = search(dir, {"--count", "5"});
  EXPECT_TRUE(r.out.find(": 5 mutants of right.out judged by program.txt, seed 1\n") != std::string::npos) << r.out;
}

TEST(TaskSearch, ATaskWithoutAFullMarksCheckCannotBeSearched) {
  TempDir dir;
  write_task(dir, "== scorer program.txt wrong.out answer.txt\n" + kNoPointsRecord);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "search " + folder_of(dir) +
                       ": no scorer check of program.txt or program.asm in expected.txt expects full marks\n");
}

TEST(TaskSearch, ARightOutputTheJudgeRejectsStopsTheSearch) {
  TempDir dir;
  // expected.txt claims full marks for wrong.out, which the checker refuses.
  write_task(dir, "== scorer program.txt wrong.out answer.txt\n" + kFullMarksRecord);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(r.out.find("does not give the right output full marks") != std::string::npos) << r.out;
}

}  // namespace

namespace {

// The bundled example of a hole: the draft of examples/primes takes 4 for a
// prime, the fixed checker leaves only what survivors.txt accepts.
TEST(TaskSearch, TheBundledPrimesDraftHasItsHoleAndTheFixNone) {
  const std::string task = std::string(EXAMPLES_DIR) + "/primes";
  const ProcessResult fixed = run_process({TASKCHECK, "--search", task});
  EXPECT_EQ(fixed.exit_code, 0) << fixed.out;
  EXPECT_TRUE(fixed.out.find(" 0 not accepted in survivors.txt\n") != std::string::npos) << fixed.out;
  const ProcessResult draft = run_process({TASKCHECK, "--search", "--checker", "draft.txt", task});
  EXPECT_EQ(draft.exit_code, 1) << draft.out;
  std::vector<std::string> news;
  for (const std::string& s : survivors(draft.out))
    if (s.rfind("survivor ", 0) == 0) news.push_back(s);
  EXPECT_EQ(news, (std::vector<std::string>{"survivor right.out line 2: \"3\\n\" -> \"4\\n\"  (line 2: integer + 1)",
                                            "survivor right.out line 3: \"5\\n\" -> \"4\\n\"  (line 3: integer - 1)"}))
      << draft.out;
}

}  // namespace

namespace {

// Each bundled task whose survivors are all right answers keeps them in its
// survivors.txt: a change to its checker that lets a new output through
// shows here.
class BundledTask : public ::testing::TestWithParam<const char*> {};

TEST_P(BundledTask, HasNoSurvivorItsSurvivorsFileDoesNotAccept) {
  const ProcessResult r = run_process({TASKCHECK, "--search", "-j", "2", std::string(EXAMPLES_DIR) + "/" + GetParam()});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(r.out.find(" 0 not accepted in survivors.txt\n") != std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledTask,
                         ::testing::Values("alphabet", "fibonacci", "pair-sums", "primes", "temperatures"),
                         [](const auto& info) { return example_test_name(info.param); });

}  // namespace
