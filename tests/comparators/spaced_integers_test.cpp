// The rules over all integers against the literal model on long pairs of files
// spaced apart, where the fast rules take most steps in place: hundreds of
// values of one to nine significant digits, some with leading zeros or a
// sign; separators drawn from every C space; the answer's separators kept
// all, mostly, seldom or never; a value in half of the answers changed,
// its sign turned, a zero put before it, a value added or dropped; now and
// then a token that can begin no integer, or the last value once more
// where the other file holds a lone sign or has ended.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rule_pairs.h"

namespace {

class SpacedPairs {
 public:
  explicit SpacedPairs(unsigned seed) : rng_(seed) {}

  void next(std::string& out, std::string& ans) {
    out.clear();
    ans.clear();
    const double keep = keeps_[pick(3)];
    const std::size_t count = pick(400);
    const std::size_t change = chance(0.5) ? pick(count) : count + 1;
    std::string last = "-1";
    for (std::size_t i = 0; i < count; ++i) {
      const std::string s = separator();
      if (i == change && chance(0.3)) {
        // A lone sign stores nothing: line_integers holds the value before it.
        out += last + s;
        ans += (chance(0.5) ? "-" : "+") + s;
        continue;
      }
      const std::string v = value();
      last = v;
      out += v + s;
      ans += i != change ? v + (chance(keep) ? s : separator()) : variant(v, s);
    }
    if (change == count) ans += (chance(0.5) ? std::string("-1") : value()) + separator();
    // A file that ends early goes on yielding its last value to line_integers.
    if (chance(0.2)) (chance(0.5) ? out : ans) += separator() + last;
    if (chance(0.3) && !out.empty()) out.pop_back();
    if (chance(0.3) && !ans.empty()) ans.pop_back();
  }

 private:
  std::string value() {
    const double r = uniform_(rng_);
    std::string sign = chance(0.3) ? "-" : chance(0.05) ? "+" : "";
    if (r < 0.85)
      return sign + std::to_string(static_cast<long>(std::exp(uniform_(rng_) * std::log(1e9))) - chance(0.2));
    if (r < 0.93) return sign + std::string(1 + pick(19), '0') + std::to_string(pick(999));
    if (r < 0.997) return "-1";
    static const char* const junk[] = {"x", "-", "+", "--5", "1-2", "+-3", "\x80", ","};
    return junk[pick(std::size(junk) - 1)];
  }

  // The changed value of an answer: another value, the sign turned, a zero
  // put before the digits (the same value), a value added, or none.
  std::string variant(const std::string& v, const std::string& s) {
    switch (pick(4)) {
      case 0:
        return value() + s;
      case 1:
        return (v[0] == '-' ? v.substr(1) : "-" + v) + s;
      case 2:
        return (v[0] == '-' || v[0] == '+' ? v.substr(0, 1) + "0" + v.substr(1) : "0" + v) + s;
      case 3:
        return v + s + value() + s;
      default:
        return "";
    }
  }

  std::string separator() {
    static const char* const separators[] = {" ", "\t", "\n", "\r\n", "  ", "\v", "\f", "\n\n", " \t"};
    return separators[pick(std::size(separators) - 1)];
  }

  bool chance(double p) { return uniform_(rng_) < p; }
  std::size_t pick(std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(rng_); }

  static constexpr double keeps_[] = {1.0, 0.8, 0.2, 0.0};
  std::mt19937 rng_;
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

class SpacedIntegers : public testing::TestWithParam<RulePair> {};

TEST_P(SpacedIntegers, FastRuleAgreesWithLiteralModel) {
  const RulePair& rule = GetParam();
  constexpr std::size_t capacities[] = {100, 257, 4096, Reader::default_capacity};
  SpacedPairs generate(18);
  std::string out;
  std::string ans;
  int rights = 0;
  int compared = 0;
  for (int i = 0; i < 800; ++i) {
    generate.next(out, ans);
    if (has_wide_integer(out) || has_wide_integer(ans)) continue;
    const std::size_t capacity = capacities[i % std::size(capacities)];
    const bool expected = literal_verdict(rule, out, ans);
    ASSERT_EQ(fast_verdict(rule, out, ans, capacity), expected)
        << "output " << testing::PrintToString(out) << "\nanswer " << testing::PrintToString(ans)
        << "\nbuffer capacity " << capacity;
    rights += expected;
    ++compared;
  }
  // Both verdicts must come up often enough to prove something.
  EXPECT_GT(compared, 700);
  EXPECT_GT(rights, compared / 10);
  EXPECT_LT(rights, compared * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(IntegerRules, SpacedIntegers, testing::Values(rule_pairs[4], rule_pairs[5]),
                         [](const testing::TestParamInfo<RulePair>& info) { return std::string(info.param.name); });

}  // namespace
