// The fast rules against the literal model on generated file pairs. The bytes
// lean towards what the rules treat specially: blanks, line feeds, carriage
// returns, signs, digits, NUL and bytes 0x80 to 0xFF. Half of the answers are
// small mutations of the output, so right verdicts come up often too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rule_pairs.h"

namespace {

using namespace std::string_literals;

class Generator {
 public:
  // A numeric generator draws most pieces from digits, signs and white
  // space, so that integer rules often see files they accept.
  Generator(unsigned seed, bool numeric) : rng_(seed), numeric_(numeric) {}

  std::string text() {
    std::string text;
    for (int pieces = pick(12); pieces > 0; --pieces) text += piece();
    if (coin()) text += '\n';
    return text;
  }

  // A copy of `text` with a few bytes changed, inserted or removed.
  std::string mutation(std::string text) {
    for (int edits = pick(3); edits > 0; --edits) {
      std::size_t at = text.empty() ? 0 : pick(text.size() - 1);
      switch (pick(3)) {
        case 0:
          text.insert(at, piece());
          break;
        case 1:
          if (!text.empty()) text.erase(at, 1);
          break;
        case 2:
          if (!text.empty()) text[at] = piece()[0];
          break;
        case 3:
          text.insert(at, 1, pick(1) ? '0' : '\n');
          break;
      }
    }
    return text;
  }

  bool coin() { return pick(1) == 1; }

 private:
  std::string piece() {
    static const char* const singles[] = {" ", "\n", "+", "-", "\r", "\t", "\v", ",", "a", "b", "x"};
    if (numeric_ && pick(7) != 0) return pick(1) ? digits() : singles[pick(3)];
    switch (pick(7)) {
      case 0:
      case 1:
        return digits();
      case 2:
        return std::string(1, static_cast<char>(0x80 + pick(0x7F)));
      case 3:
        return pick(1) ? "\0"s : "\r\n";
      default:
        return singles[pick(std::size(singles) - 1)];
    }
  }

  std::string digits() {
    std::string digits;
    for (int n = 1 + pick(3); n > 0; --n) digits += static_cast<char>('0' + pick(9));
    return digits;
  }

  // Uniform in [0, most].
  std::size_t pick(std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(rng_); }

  std::mt19937 rng_;
  bool numeric_;
};

class Differential : public testing::TestWithParam<RulePair> {};

TEST_P(Differential, FastRuleAgreesWithLiteralModel) {
  const RulePair& rule = GetParam();
  constexpr std::size_t capacities[] = {1, 2, 3, 5, 8, 16, Reader::default_capacity};
  Generator generate(20240601, rule.on_integers);
  int rights = 0;
  int compared = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string out = generate.text();
    std::string ans = generate.coin() ? generate.mutation(out) : generate.text();
    if (generate.coin()) std::swap(out, ans);
    if (rule.on_integers && (has_wide_integer(out) || has_wide_integer(ans))) continue;
    std::size_t capacity = capacities[i % std::size(capacities)];
    bool expected = literal_verdict(rule, out, ans);
    ASSERT_EQ(fast_verdict(rule, out, ans, capacity), expected)
        << "output " << testing::PrintToString(out) << "\nanswer " << testing::PrintToString(ans)
        << "\nbuffer capacity " << capacity;
    // Bytes in memory read as the same file would: the rule meets their end
    // where it meets a file's.
    ASSERT_EQ(memory_verdict(rule, out, ans), expected)
        << "in memory: output " << testing::PrintToString(out) << "\nanswer " << testing::PrintToString(ans);
    rights += expected;
    ++compared;
  }
  // The cases must reach both verdicts often enough to prove something.
  EXPECT_GT(compared, 5000);
  EXPECT_GT(rights, compared / 10);
  EXPECT_LT(rights, compared * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(AllRules, Differential, testing::ValuesIn(rule_pairs),
                         [](const testing::TestParamInfo<RulePair>& info) { return std::string(info.param.name); });

}  // namespace
