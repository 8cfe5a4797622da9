// taskcheck --search as a setter runs it: the hole of a checker found, its
// fix, survivors accepted by content, and a report that the number of
// workers cannot change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "example_names.h"
#include "surroundings.h"
#include "task_fixture.h"

namespace {

// Runs taskcheck as a child process on task folders, written into a TempDir or bundled, and judges
// it from outside: by exit code, by output and by what it leaves on disk. write_task fills the
// folder, search puts the options before it, and survivors and hash_of cut the report into
// comparable pieces. Exit code 0 means that nothing is left to look at, 1 a finding, 2 a search
// that could not be made. Searches of one folder are linked by its survivors.txt, so their order
// within a test matters. The SIGINT test spawns taskcheck itself, as it needs the pid during the
// run.
ProcessResult search(const TempDir& dir, std::vector<std::string> options = {}) {
  std::vector<std::string> argv = {TASKCHECK, "--search"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(folder_of(dir));
  return run_process(argv);
}

// Lower case only, and exactly 16 digits. The empty string hash_of returns when it finds no line
// fails here, which is how the tests notice a survivor that is not there.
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
    // The line needs a word, a blank, 16 digits and another blank at blank + 17. For "survivor"
    // the first blank is at 8, the hash fills 9 to 24 and the second blank is at 25. Shorter lines
    // are skipped before anything is read at those places.
    if (blank == std::string::npos || text.size() <= blank + 17) continue;
    const std::string word = text.substr(0, blank);
    // What is kept starts at the second blank, so word and rest join as "survivor right.out ..."
    // without the hash. Lines of other kinds, such as the count at the end, are left out.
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
  // Lines marked "accepted" are not looked at, so a survivor that is accepted already gives the
  // empty string too.
  return {};
}

// The three ways of writing 7 that differ in white space alone. The order is that of the report
// and counts, because the tests compare whole vectors.
const std::vector<std::string> kBlankSurvivors = {
    "survivor right.out line 1: \"7\\n\" -> \"7\\x20\\n\"  (line 1: blank-at-end)",
    "survivor right.out line 1: \"7\\n\" -> \"7\"  (final-line-feed)",
    "survivor right.out line 1: \"7\\n\" -> \"7\\r\\n\"  (crlf)"};

TEST(TaskSearch, FindsTheHoleOfAChecker) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  // (-7) * (-7) is 49 as well, so a checker that looks at the square lets -7 through. It is
  // reported ahead of the three white space survivors.
  std::vector<std::string> expected = {"survivor right.out line 1: \"7\\n\" -> \"-7\\n\"  (line 1: negate)"};
  expected.insert(expected.end(), kBlankSurvivors.begin(), kBlankSurvivors.end());
  EXPECT_EQ(survivors(r.out), expected) << r.out;
  EXPECT_TRUE(r.out.find("4 survivors, 4 not accepted in survivors.txt\n") != std::string::npos) << r.out;
}

// With the number itself checked, -7 is gone from the list and the three other spellings of 7 are
// what remains.
TEST(TaskSearch, TheFixLeavesOnlyOtherRightAnswers) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  const ProcessResult r = search(dir);
  EXPECT_EQ(survivors(r.out), kBlankSurvivors) << r.out;
}

TEST(TaskSearch, AcceptedSurvivorsStayAcceptedUnderAnySeedAndCount) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  // Accepting writes the hashes and counts them as accepted in the same run, so this run ends with
  // 0 although survivors.txt did not accept them when it began.
  const ProcessResult first = search(dir, {"--accept"});
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_TRUE(first.out.find("added 3 to ") != std::string::npos) << first.out;
  // One line for each survivor added. The file stays in the folder and is what the later searches
  // read.
  const std::string kept = read_file(dir.path("survivors.txt"));
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 3) << kept;
  for (const char* seed : {"2", "99"}) {
    // Another seed and a smaller count change which mutants are tried, yet the same three have to
    // come up and be matched by content.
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
  const std::string hash = hash_of(first.out, "right.out line 1: \"7\\n\" -> \"-7\\n\"  (line 1: negate)");
  ASSERT_TRUE(is_hash(hash)) << first.out;
  // The file as a setter would write it by hand: a line starting with # is a comment, and a hash
  // stands alone on its line. One of four survivors is accepted, three are not, so the exit code
  // stays 1.
  dir.write("survivors.txt", "# -7 squares to 49 too, and the task asks for its square\n" + hash + "\n");
  const ProcessResult again = search(dir);
  EXPECT_EQ(again.exit_code, 1) << again.out;
  EXPECT_TRUE(again.out.find("accepted " + hash + " right.out") != std::string::npos) << again.out;
  EXPECT_TRUE(again.out.find("4 survivors, 3 not accepted") != std::string::npos) << again.out;
}

TEST(TaskSearch, TheReportIsTheSameWhateverTheWorkersAndTheBatch) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  // The report of a single worker is the measure. The others are compared with it byte for byte,
  // so neither the order in which workers finish nor their number may show in the output.
  const std::string one = search(dir, {"-j", "1", "--seed", "5"}).out;
  EXPECT_EQ(search(dir, {"-j", "3", "--seed", "5"}).out, one);
  EXPECT_EQ(search(dir, {"-j", "8", "--seed", "5"}).out, one);
  const std::string fewer = search(dir, {"--seed", "5", "--count", "300"}).out;
  EXPECT_TRUE(fewer.find(": 300 mutants of right.out") != std::string::npos) << fewer;
  // 300 is no multiple of 7 or of 64, so the last batch is a short one: 300 = 42 * 7 + 6 = 4 * 64
  // + 44. A batch of 1 is the other extreme.
  for (const char* batch : {"1", "7", "64"})
    for (const char* jobs : {"1", "3"})
      EXPECT_EQ(search(dir, {"-j", jobs, "--seed", "5", "--count", "300", "--batch", batch}).out, fewer) << batch;
}

TEST(TaskSearch, TheCountBoundsTheMutants) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const ProcessResult r = search(dir, {"--count", "5"});
  EXPECT_TRUE(r.out.find(": 5 mutants of right.out judged by program.txt, seed 1\n") != std::string::npos) << r.out;
}

TEST(TaskSearch, ATaskWithoutAFullMarksCheckCannotBeSearched) {
  TempDir dir;
  // The one check in expected.txt names wrong.out, so there is no right output to mutate. The
  // whole output is compared, so nothing but this message may be printed.
  write_task(dir, "== scorer program.txt wrong.out answer.txt\n" + kNoPointsRecord);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "search " + folder_of(dir) +
                       ": no scorer check of program.txt or program.asm in expected.txt names an output whose name "
                       "begins with \"right\"\n");
}

TEST(TaskSearch, ARightOutputTheJudgeRejectsStopsTheSearch) {
  TempDir dir;
  // right.out is named right, and the checker refuses it.
  write_task(dir, "== scorer program.txt right.out answer.txt\n" + kFullMarksRecord);
  // Written after write_task, so that it replaces the right.out put there. The record in
  // expected.txt still claims full marks, but the search asks the judge first and stops with 2
  // instead of mutating a wrong answer.
  dir.write("right.out", "8\n");
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(r.out.find(": program.txt, judged in this process, does not give right.out full marks\n") !=
              std::string::npos)
      << r.out;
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
  // survivors returns accepted lines too; those are dropped, as what the draft lets through beyond
  // survivors.txt is wanted here.
  for (const std::string& s : survivors(draft.out))
    if (s.rfind("survivor ", 0) == 0) news.push_back(s);
  EXPECT_EQ(news, (std::vector<std::string>{"survivor right.out line 2: \"3\\n\" -> \"4\\n\"  (line 2: plus-one)",
                                            "survivor right.out line 3: \"5\\n\" -> \"4\\n\"  (line 3: minus-one)"}))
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

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search keeps a hash of each mutant and a bounded batch of them, not
// every mutant: many of them fit in little more memory than a few.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_TEST_SANITIZED_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC tells of the address sanitizer by this macro, Clang by __has_feature. The test for
// __has_feature is nested above because a compiler without it could not parse the call in the same
// condition.
#define KIT_TEST_SANITIZED_MEMORY 1
#endif

TEST(TaskSearch, ItsMemoryBarelyGrowsWithTheCount) {
#ifdef KIT_TEST_SANITIZED_MEMORY
  // GTEST_SKIP returns from the test, so the lines below are compiled in such a build but not run.
  GTEST_SKIP() << "a sanitizer's shadow memory and quarantine are no measure of the search's own";
#endif
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  // The hashes alone are 200000 * 8 bytes, 1.6 million. A search that kept the mutants themselves
  // would need far more for each, with a string object and its bookkeeping.
  const ProcessResult r =
      run_process(with_memory_limit(64, {TASKCHECK, "--search", "-j", "2", "--count", "200000", folder_of(dir)}));
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, ": 200000 mutants of right.out judged by program.txt, seed 1\n")) << r.out;
  // The findings must be the same as in a short search: 200000 mutants bring no fourth survivor,
  // and the limit costs none of the three.
  EXPECT_EQ(survivors(r.out), kBlankSurvivors) << r.out;
}

// Right answers are named: an output that merely got full marks (here
// recorded by --update, a CR LF line end the checker lets through) neither
// hides the survivor equal to it nor is mutated itself.
TEST(TaskSearch, AFullMarksOutputNotNamedRightHidesNoSurvivor) {
  TempDir dir;
  // hole.out has a record of full marks, just as a right output has; its name alone sets it apart.
  write_task(dir, kRightAndWrong + "== scorer program.txt hole.out answer.txt\n" + kFullMarksRecord, kIsSeven);
  dir.write("hole.out", "7\r\n");
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  // hash_of compares the whole rest of the line, so this also requires the note "equals hole.out"
  // at its end. The line must start with "survivor", not "accepted".
  EXPECT_TRUE(is_hash(hash_of(r.out, "right.out line 1: \"7\\n\" -> \"7\\r\\n\"  (crlf) equals hole.out"))) << r.out;
  EXPECT_EQ(survivors(r.out).size(), 3u) << r.out;
  EXPECT_FALSE(contains(r.out, "mutants of hole.out")) << r.out;
}

// Two right outputs share their mutants: each is judged and counted once,
// and none is called accepted that survivors.txt does not hold.
TEST(TaskSearch, ARepeatedMutantIsCountedOnceAndNotCalledAccepted) {
  TempDir dir;
  write_task(dir, kRightAndWrong + "== scorer program.txt right-again.out answer.txt\n" + kFullMarksRecord, kIsSeven);
  // The same bytes as right.out, so the second output yields no content the first has not yielded.
  // The survivors therefore carry the name right.out, whose check comes first.
  dir.write("right-again.out", "7\n");
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_EQ(survivors(r.out), kBlankSurvivors) << r.out;
  // The line feed in front ties the count to the start of a line; without it "13 survivors" would
  // match as well.
  EXPECT_TRUE(contains(r.out, "\n3 survivors, 3 not accepted in survivors.txt\n")) << r.out;
}

TEST(TaskSearch, AMissingCheckerIsNamedMissing) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  // Renaming leaves the assembler source without the machine text, so two lines are expected: one
  // that tells how to build program.txt, then one that says the search could not be made.
  std::filesystem::rename(dir.path("program.txt"), dir.path("program.asm"));
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_EQ(r.out, "FAIL " + folder_of(dir) +
                       ": program.txt does not exist beside program.asm: build it with assemble -o program.txt "
                       "program.asm\nsearch " +
                       folder_of(dir) + ": program.txt does not exist\n");
}

// Reads one integer n and divides 7 by it (a fault for 0); counts a
// negative n up to 0 (out of its budget far below 0); prints ten "ok" lines
// for 7.
const std::string kFaultingChecker =
    "geti $ 0\n/ @ 7 $ 0 $ 2\n< $ 0 @ 0 $ 4\nif $ 4 @ 15\n== $ 0 @ 7 $ 5\nif $ 5 @ 8\nif @ 1 @ -1\n"
    "= $ 3 @ 10\nputc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 9\nif @ 1 @ -1\n"
    "+ $ 0 @ 1 $ 0\nif $ 0 @ 15\nif @ 1 @ -1\n";

TEST(TaskSearch, AMutantTheCheckerFaultsOnIsAFindingApartFromSurvivors) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kFaultingChecker);
  // The fixed edits alone: a mutant out of the budget costs a check of ten
  // million steps.
  const ProcessResult r = search(dir, {"--count", "15"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  std::vector<std::string> faults;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("fault ", 0) == 0 && is_hash(line.substr(6, 16))) faults.push_back(line.substr(23));
  // ASSERT, not EXPECT, because the next lines index the first two entries.
  ASSERT_GE(faults.size(), 2u) << r.out;
  EXPECT_EQ(faults[0], "right.out line 1: \"7\\n\" -> \"0\\n\"  (line 1: zero): Runtime Error") << r.out;
  // From -2147483648 the checker counts up to 0 in steps of one, two instructions a round: about
  // 4.3 billion steps against a budget of ten million. The line above is the division 7 / 0.
  EXPECT_EQ(faults[1], "right.out line 1: \"7\\n\" -> \"-2147483648\\n\"  (line 1: int-min): Time Limit Exceeded") << r.out;
  // The number of faults is taken from the lines printed, so the test holds the tally to the
  // report without fixing how many of the 15 mutants fault.
  const std::string tally = std::to_string(faults.size()) + " checker faults\n";
  EXPECT_TRUE(contains(r.out, tally)) << r.out;
  EXPECT_EQ(survivors(r.out), kBlankSurvivors) << r.out;
}

// One way to give a reference and the sorting expected from it. A hole is a mutant the checker
// takes and the reference refuses; too strict is the reverse.
struct ReferenceCase {
  const char* name;
  std::string checker;
  std::vector<std::string> reference;  // the option
  std::string counts;
  std::vector<std::string> shown;  // the holes and the too strict ones, without their hashes
};

class SearchReference : public ::testing::TestWithParam<ReferenceCase> {};

// The hole of kSquareIs49 is -7, which a checker of the number itself
// rejects; a reference that reads the first line alone takes a second line
// the checker rightly refuses.
TEST_P(SearchReference, SortsTheMutantsIntoHolesAndTooStrict) {
  TempDir dir;
  write_task(dir, kRightAndWrong, GetParam().checker);
  // Written for both cases, though only the one that names a program as its reference reads it.
  dir.write("seven.txt", kIsSeven);
  std::vector<std::string> options = GetParam().reference;
  const ProcessResult r = search(dir, options);
  EXPECT_TRUE(contains(r.out, GetParam().counts)) << r.out;
  std::vector<std::string> shown;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    for (const std::string mark : {"hole ", "too strict "})
      if (line.rfind(mark, 0) == 0 && is_hash(line.substr(mark.size(), 16))) shown.push_back(mark + line.substr(mark.size() + 17));
  EXPECT_EQ(shown, GetParam().shown) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchReference,
    ::testing::Values(
        ReferenceCase{"AProgram", kSquareIs49, {"--reference=seven.txt"}, "reference seven.txt: 1 holes, 0 too strict, 999 need no judgement\n",
                      {"hole right.out line 1: \"7\\n\" -> \"-7\\n\"  (line 1: negate)"}},
        ReferenceCase{"ARule",
                      kIsSeven,
                      {"--reference-rule", "line_text_nowhite:right.out"},
                      "reference line_text_nowhite:right.out: 0 holes, 2 too strict, 998 need no judgement\n",
                      {"too strict right.out line 2: \"\" -> \"7\\n\"  (line 1: duplicate-line)",
                       "too strict right.out line 2: \"\" -> \"0\\n\"  (add-line)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskSearch, ShowWritesTheBytesOfTheMutantOfAHash) {
  TempDir dir;
  write_task(dir, kRightAndWrong);
  const std::string hash = hash_of(search(dir).out, "right.out line 1: \"7\\n\" -> \"7\\r\\n\"  (crlf)");
  ASSERT_TRUE(is_hash(hash));
  // The mutant is found again from its hash, with the same default seed and count as the search
  // above. Its bytes alone go to standard output, so they can be piped into a file.
  ProcessResult r = run_process({TASKCHECK, "--show", hash, folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "7\r\n");
  r = run_process({TASKCHECK, "--show", "0123456789abcdef", "--count", "50", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 2);
  // The message goes to standard error, so a file made from the output gets no text that could
  // pass for a mutant.
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "has the hash 0123456789abcdef\n")) << r.err;
  // Upper case digits are refused as a wrong form, with another message than a well-formed hash
  // that no mutant has.
  r = run_process({TASKCHECK, "--show", "0123456789ABCDEF", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("taskcheck: --show wants the hash of a mutant: 16 hexadecimal digits", 0), 0u) << r.err;
}

TEST(TaskSearch, AFolderOfTaskFoldersIsSearchedFolderByFolder) {
  TempDir dir;
  for (const char* task : {"a", "b"}) {
    std::filesystem::create_directory(dir.path(task));
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"program.txt", kIsSeven},
                                     {"right.out", "7\n"}, {"wrong.out", "8\n"}, {"answer.txt", ""},
                                     {"expected.txt", kRightAndWrong}})
      write_file(dir.path(task) + "/" + name, text);
  }
  // Task b starts with an empty survivors.txt and task a with none, so --accept is tried on both.
  write_file(dir.path("b") + "/survivors.txt", "");
  // A task of comparators alone has nothing to search, and is passed over.
  std::filesystem::create_directory(dir.path("c"));
  write_file(dir.path("c") + "/expected.txt", "== one_integer in.txt right.out right.out\nexit 1\nRight output!!!\n10\n");
  const ProcessResult first = search(dir, {"--accept"});
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_TRUE(contains(first.out, "search a: 1000 mutants of right.out judged by program.txt, seed 1\n")) << first.out;
  EXPECT_TRUE(contains(first.out, "search b: 1000 mutants of right.out judged by program.txt, seed 1\n")) << first.out;
  // Three from each of the two folders searched. Task c adds none, and being passed over does not
  // spoil the exit code 0.
  EXPECT_EQ(survivors(first.out).size(), 6u) << first.out;
  EXPECT_TRUE(contains(first.out, "\nskip c: no scorer check of program.txt or program.asm in expected.txt names an "
                                  "output whose name begins with \"right\"\n"))
      << first.out;
  // Without --accept this passes only if each folder got its own survivors.txt from the run
  // before.
  EXPECT_EQ(search(dir).exit_code, 0);
}

TEST(TaskSearch, AcceptByKindAddsThoseKindsOnly) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  const ProcessResult first = search(dir, {"--accept=crlf,blank-at-end"});
  // Two of the three survivors are of the kinds named. The third, final-line-feed, is left
  // unaccepted and keeps the exit code at 1.
  EXPECT_EQ(first.exit_code, 1) << first.out;
  EXPECT_TRUE(contains(first.out, "added 2 to ")) << first.out;
  const ProcessResult again = search(dir);
  EXPECT_TRUE(contains(again.out, "3 survivors, 1 not accepted in survivors.txt\n")) << again.out;
  EXPECT_TRUE(contains(again.out, "survivor " + hash_of(again.out, "right.out line 1: \"7\\n\" -> \"7\"  (final-line-feed)")))
      << again.out;
  // A kind has to be named in full: cr is the beginning of crlf and still refused, with the exit
  // code of a wrong call.
  const ProcessResult wrong = search(dir, {"--accept=crlf,cr"});
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_TRUE(contains(wrong.err, "--accept takes kinds of mutation, not 'cr'")) << wrong.err;
}

}  // namespace

namespace {

// A program.asm edited and not assembled again: the search says so, names the
// command that rebuilds program.txt, and fails even with no survivor.
TEST(TaskSearch, AStaleMachineTextFailsTheSearch) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  dir.write("program.asm", kSquareIs49);
  dir.write("survivors.txt", "");
  // Accepting takes the survivors out of the question first. The next search has 0 not accepted,
  // so its exit code 1 can come from the stale program.txt alone.
  ASSERT_EQ(search(dir, {"--accept"}).exit_code, 1);
  const ProcessResult r = search(dir);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_EQ(r.out.rfind("FAIL " + folder_of(dir) +
                            ": program.txt is not what program.asm assembles to: rebuild it with assemble -o "
                            "program.txt program.asm\n",
                        0),
            0u)
      << r.out;
  EXPECT_TRUE(r.out.find("3 survivors, 0 not accepted in survivors.txt\n") != std::string::npos) << r.out;
}

TEST(TaskSearch, JsonGivesAnObjectPerSurvivorAndASummary) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  const ProcessResult r = search(dir, {"--json"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  const std::string folder = folder_of(dir);
  // The hash is written out, as it depends on the bytes "7\r\n" and not on the folder or the run.
  // Backslashes are doubled twice: the diff shows \n as two characters, JSON escapes that
  // backslash, and the C++ literal escapes the result.
  const std::string crlf = "{\"type\":\"survivor\",\"folder\":\"" + folder + "\",\"hash\":\"" +
                           std::string("34c9f9180ee5c9d1") + "\",\"output\":\"right.out\",\"diff\":\"line 1: \\\"7\\\\n\\\" -> "
                           "\\\"7\\\\r\\\\n\\\"\",\"kind\":\"crlf\",\"where\":\"\",\"content\":\"7\\r\\n\",\"accepted\":false}\n";
  EXPECT_TRUE(r.out.find(crlf) != std::string::npos) << crlf << r.out;
  EXPECT_TRUE(r.out.find("{\"type\":\"searched\",\"folder\":\"" + folder +
                         "\",\"output\":\"right.out\",\"mutants\":1000,\"checker\":\"program.txt\",\"seed\":\"1\"}\n") !=
              std::string::npos)
      << r.out;
  const std::string summary = "{\"type\":\"summary\",\"survivors\":3,\"not_accepted\":3,\"checker_faults\":0,\"status\":1}\n";
  // The summary has to be the very last line. min keeps substr within range if the output is
  // shorter than expected, so that the test fails with a message instead of throwing.
  EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), summary.size())), summary) << r.out;
  // Steps from one line start to the next: with --json no line of plain text may stand between the
  // objects.
  for (std::size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1) EXPECT_EQ(r.out[at], '{') << r.out;
}

}  // namespace

namespace {

// The pids of the processes whose parent is `parent`, read from /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    // The command name stands in parentheses and may itself hold blanks or a ')', so fields are
    // counted from the last ')'. Entries of /proc that are no process, or one that has just ended,
    // give no line and are skipped.
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) continue;
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    char state = 0;
    long ppid = 0;
    // The name is turned into a number only once the parent matches. So `parent` must not be the
    // parent of this test: /proc/self would match then, and its name is no number.
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(entry.path().filename().string()));
  }
  return children;
}

// Whether the process runs still: neither gone nor a zombie.
bool runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) return false;
  // After the last ')' come a blank and the one-letter state, hence + 2. A zombie has ended and
  // just waits to be reaped, so it counts as not running.
  return text.substr(text.rfind(')') + 2, 1) != "Z";
}

// kSquareIs49 after three million steps of counting down: a checker slow
// enough that a worker left behind would write nothing, and so meet no
// broken pipe, for seconds.
const std::string kSlowSquareIs49 =
    "= $ 9 @ 3000000\n- $ 9 @ 1 $ 9\nif $ 9 @ 2\ngeti $ 0\n* $ 0 $ 0 $ 1\n== $ 1 @ 49 $ 2\nif $ 2 @ 9\n"
    "if @ 1 @ -1\n= $ 3 @ 10\nputc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 10\nif @ 1 @ -1\n";

// A long search stopped by SIGINT once its workers run: taskcheck ends with
// 130, its workers end with it, and no scratch folder is left.
TEST(TaskSearch, SigintEndsTheWorkersAndRemovesTheScratchFolder) {
  // A TMPDIR of its own lets the test look for a leftover scratch folder without meeting files of
  // other programs.
  TempDir dir, tmp;
  write_task(dir, kRightHeader + kFullMarksRecord, kSlowSquareIs49);
  const std::string task = folder_of(dir);
  std::vector<std::string> environment = {"TMPDIR=" + folder_of(tmp)};
  // The inherited TMPDIR is left out, so the variable is not there twice with two values.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) environment.push_back(*e);
  std::vector<std::string> argv = {TASKCHECK, "--search", "-j", "2", "--count", "100000000", task};
  std::vector<char*> argp, envp;
  // The pointers refer into the strings of argv and environment, so both vectors must stay as they
  // are until the spawn. posix_spawn wants each array to end in a null pointer.
  for (std::string& a : argv) argp.push_back(a.data());
  for (std::string& e : environment) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  // SIGINT at its default in taskcheck, whatever this test inherited.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  // The set has no effect without the flag below. An ignored SIGINT is passed on through exec, as
  // when a shell starts the tests in the background, and taskcheck would then not be stopped.
  posix_spawnattr_setsigdefault(&attributes, &interrupt);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t taskcheck = 0;
  // posix_spawn returns the error number itself, so 0 is success. run_process is not used because
  // the pid is needed while the search still runs.
  ASSERT_EQ(posix_spawn(&taskcheck, argp[0], &actions, &attributes, argp.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  std::vector<pid_t> workers;
  // Waits up to 1000 * 10 ms, ten seconds, for both workers, so the signal comes when there is
  // something to clean up. The pids are noted now because orphans get another parent.
  for (int i = 0; i < 1000 && workers.size() < 2; ++i) {
    ::usleep(10000);
    workers = children_of(taskcheck);
  }
  ::kill(taskcheck, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(taskcheck, &status, 0), taskcheck);
  EXPECT_EQ(workers.size(), 2u);
  // 130 is 128 + 2, the number of SIGINT. WIFEXITED requires that taskcheck ended by its own exit,
  // which is what gives it the chance to clean up, and not by the signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  // The workers are not children of this test, so waitpid cannot wait for them; they are polled
  // for up to two seconds.
  for (int i = 0; i < 200 && std::any_of(workers.begin(), workers.end(), runs); ++i) ::usleep(10000);
  for (const pid_t worker : workers) {
    EXPECT_FALSE(runs(worker)) << worker;
    // A worker still there has failed the test already; it is killed so that it does not run on
    // after it.
    if (runs(worker)) ::kill(worker, SIGKILL);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_of(tmp)));
}

}  // namespace
