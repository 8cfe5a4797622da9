// The mutants of an output, their hash and their one-line diff.
#include "mutants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace taskcheck {
namespace {

// Runs each_mutant over small outputs and checks which edits come, under which names and with
// which hashes. mutants_of gathers what the callback is handed, and contents turns that list into
// a set for lookups. The set of seen hashes belongs to the caller: hashes put in beforehand keep
// those contents out, and a fresh set in each call of mutants_of makes the calls independent. The
// set of hashes, the hash itself and the one-line diff are then tested by themselves.
std::vector<Mutant> mutants_of(const std::string& output, std::uint64_t seed, std::size_t count) {
  std::vector<Mutant> mutants;
  DistinctHashes seen;
  // Checked for each mutant gathered here: the hash handed over is that of the bytes, so a taker
  // need not compute it again.
  each_mutant(output, seed, count, seen, [&](const Mutant& m, std::uint64_t hash) {
    EXPECT_EQ(hash, content_hash_value(m.bytes));
    mutants.push_back(m);
    return true;
  });
  return mutants;
}

std::set<std::string> contents(const std::vector<Mutant>& mutants) {
  std::set<std::string> bytes;
  for (const Mutant& m : mutants) bytes.insert(m.bytes);
  return bytes;
}

TEST(Mutants, TheCatalogueHoldsEachKindOfEdit) {
  const std::set<std::string> got = contents(mutants_of("1\n2\n", 1, 1000));
  for (const char* expected : {"2\n2\n",
                               "0\n2\n",
                               "-1\n2\n",
                               "2147483647\n2\n",
                               "-2147483648\n2\n",
                               "2147483648\n2\n",
                               "1\n3\n",
                               "1\n-2\n",
                               "2\n",
                               "1\n",
                               "1\n1\n2\n",
                               "1\n2\n2\n",
                               "2\n1\n",
                               "1 2\n",
                               "1 \n2\n",
                               "1\n2 \n",
                               "1\n2\n0\n",
                               "1\n2",
                               "1\r\n2\r\n",
                               ""})
    EXPECT_EQ(got.count(expected), 1u) << '"' << expected << '"';
}

TEST(Mutants, TextTokensHaveEachByteChanged) {
  const std::set<std::string> got = contents(mutants_of("ok\n", 1, 1000));
  for (const char* expected : {"Ok\n", "oK\n"}) EXPECT_EQ(got.count(expected), 1u) << expected;
}

// Three equal lines make different edits meet: deleting the first, the second or the third leaves
// "5\n5\n" each time. If such a content came twice, the set would be smaller than the list.
TEST(Mutants, NoneIsTheOutputAndNoneRepeats) {
  const std::string output = "5\n5\n5\n";
  const std::vector<Mutant> mutants = mutants_of(output, 3, 1000);
  const std::set<std::string> distinct = contents(mutants);
  EXPECT_EQ(distinct.size(), mutants.size());
  EXPECT_EQ(distinct.count(output), 0u);
}

TEST(Mutants, TheCountBoundsTheListAndTheSeedDecidesIt) {
  const std::string output = "1\n4\n9\n16\n25\n36\n49\n64\n81\n100\n";
  EXPECT_EQ(mutants_of(output, 1, 7).size(), 7u);
  EXPECT_EQ(mutants_of(output, 1, 1000).size(), 1000u);
  const auto list = [](const std::vector<Mutant>& m) {
    std::vector<std::string> bytes;
    for (const Mutant& x : m) bytes.push_back(x.bytes);
    return bytes;
  };
  EXPECT_EQ(list(mutants_of(output, 9, 500)), list(mutants_of(output, 9, 500)));
  EXPECT_NE(list(mutants_of(output, 9, 500)), list(mutants_of(output, 10, 500)));
  // The first 20 mutants depend on the seed already, not just the later ones.
  EXPECT_NE(list(mutants_of(output, 9, 20)), list(mutants_of(output, 10, 20)));
}

TEST(Mutants, ATinyOutputEndsTheListEarly) { EXPECT_LT(mutants_of("", 1, 1000).size(), 1000u); }

TEST(Mutants, EachIsNamedByItsKindAndPlace) {
  std::set<std::string> made;
  for (const Mutant& m : mutants_of("1\n2\n", 1, 1000)) made.insert(m.made());
  for (const char* expected : {"line 1: plus-one", "line 2: negate", "line 1: delete-line", "lines 1 and 2: swap-lines",
                               "lines 1 and 2: join-lines", "line 2: blank-at-end", "crlf", "final-line-feed", "empty"})
    EXPECT_EQ(made.count(expected), 1u) << expected;
  // Addresses are compared, so the lookup has to return the entry of mutation_kinds() itself; a
  // copy with the same name would fail.
  for (const MutationKind& kind : mutation_kinds()) EXPECT_EQ(mutation_kind(kind.name), &kind);
  EXPECT_EQ(mutation_kind("integer + 1"), nullptr);
}

// What the caller has seen is no mutant; and a caller can stop the sequence.
TEST(Mutants, TheSeenAreLeftOutAndTheTakerCanStop) {
  DistinctHashes seen;
  // Adding one to the line of "1\n" gives "2\n", so this content would come up if its hash were
  // not in the set.
  seen.insert(content_hash_value("2\n"));
  std::size_t taken = 0;
  each_mutant("1\n", 1, 1000, seen, [&](const Mutant& m, std::uint64_t) {
    EXPECT_NE(m.bytes, "2\n");
    // False on the fifth call; a count above 5 would mean that the callback was called again after
    // it.
    return ++taken < 5;
  });
  EXPECT_EQ(taken, 5u);
}

TEST(DistinctHashes, HoldsEachHashOnceThroughItsGrowth) {
  DistinctHashes set;
  EXPECT_TRUE(set.insert(0));
  EXPECT_FALSE(set.insert(0));
  // The factor is odd, so multiplying modulo 2^64 takes different h to different values: 100000
  // new hashes, none of them 0, which with the 0 above makes 100001.
  for (std::uint64_t h = 1; h <= 100000; ++h) EXPECT_TRUE(set.insert(h * 0x9e3779b97f4a7c15ULL)) << h;
  for (std::uint64_t h = 1; h <= 100000; ++h) EXPECT_FALSE(set.insert(h * 0x9e3779b97f4a7c15ULL)) << h;
  EXPECT_EQ(set.size(), 100001u);
  EXPECT_TRUE(set.contains(5 * 0x9e3779b97f4a7c15ULL));
  EXPECT_FALSE(set.contains(100001 * 0x9e3779b97f4a7c15ULL));
}

// The search keeps the hash's 64 bits and shows its text: the published
// FNV-1a 64-bit test values, both ways.
TEST(ContentHash, IsFnv1a64AsAValueAndAsText) {
  EXPECT_EQ(content_hash_value(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(content_hash_value("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(content_hash_text(content_hash_value("foobar")), "85944171f73967e8");
  // Leading zeros stay, so a small value has 16 digits too.
  EXPECT_EQ(content_hash_text(0x00000000000000ffULL), "00000000000000ff");
}

struct DiffCase {
  const char* from;
  const char* to;
  const char* diff;
};

class OneLineDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(OneLineDiff, ShowsTheLinesReplaced) {
  EXPECT_EQ(one_line_diff(GetParam().from, GetParam().to), GetParam().diff);
}

// Equal lines at the start and at the end are dropped and the rest of each side is shown: with the
// 2 deleted, "1\n" and "3\n" match and the right side is empty. A blank before the line end comes
// out as \x20, so that it can be seen.
INSTANTIATE_TEST_SUITE_P(Cases, OneLineDiff,
                         ::testing::Values(DiffCase{"1\n2\n3\n", "1\n5\n3\n", "line 2: \"2\\n\" -> \"5\\n\""},
                                           DiffCase{"1\n2\n3\n", "1\n3\n", "line 2: \"2\\n\" -> \"\""},
                                           DiffCase{"1\n2\n", "1\n2", "line 2: \"2\\n\" -> \"2\""},
                                           DiffCase{"1\n2\n", "1\n2\n0\n", "line 3: \"\" -> \"0\\n\""},
                                           DiffCase{"a\n", "a \n", "line 1: \"a\\n\" -> \"a\\x20\\n\""},
                                           DiffCase{"a\tb\n", "a\tb\r\n", "line 1: \"a\\tb\\n\" -> \"a\\tb\\r\\n\""},
                                           DiffCase{"x\n", "\xff\n", "line 1: \"x\\n\" -> \"\\xff\\n\""}));

}  // namespace
}  // namespace taskcheck
