// The examples of the comparison rules, row by row, through the fast rules at
// several buffer sizes and through the literal model, so both are pinned to them.
#include <gtest/gtest.h>

#include <string>

#include "rule_pairs.h"

namespace {

using namespace std::string_literals;

// The length of `verdicts` sets how many rules a row tests: four letters in the text table, three
// in the integer tables.
struct Row {
  std::string out;
  std::string ans;
  const char* verdicts;  // 'R' or 'W' for each rule of the table, in order
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << testing::PrintToString(row.out) << " vs " << testing::PrintToString(row.ans);
}

// `length` digits: a 1, sevens, and `last`.
std::string long_number(std::size_t length, char last) {
  // long_number(5, '8') gives "17778". The length must be at least 1, since front() and back()
  // need a character.
  std::string digits(length, '7');
  digits.front() = '1';
  digits.back() = last;
  return digits;
}

// Buffers of 1 to 7 bytes are shorter than many rows, so values and lines get split between
// refills; the verdict must not depend on where.
constexpr std::size_t capacities[] = {1, 2, 3, 7, Reader::default_capacity};

// Checks every rule of a table, starting at rule_pairs[first_rule].
void check_row(const Row& row, std::size_t first_rule, bool with_model) {
  // The terminating null ends the row, so first_rule plus the number of letters must not exceed
  // the seven entries of rule_pairs: 0 + 4 for text, 4 + 3 for integers.
  for (std::size_t i = 0; row.verdicts[i] != '\0'; ++i) {
    const RulePair& rule = rule_pairs[first_rule + i];
    bool right = row.verdicts[i] == 'R';
    SCOPED_TRACE(rule.name);
    for (std::size_t capacity : capacities) {
      EXPECT_EQ(fast_verdict(rule, row.out, row.ans, capacity), right) << "buffer capacity " << capacity;
    }
    // The model reads through stdio and takes no capacity, so one run for each rule is enough.
    if (with_model) {
      EXPECT_EQ(literal_verdict(rule, row.out, row.ans), right) << "literal model";
    }
  }
}

// Both indexes depend on the order of rule_pairs; moving an entry there would pair letters with
// the wrong rules.
constexpr std::size_t first_text_rule = 0;  // lines_text_nowhite, line_text_nowhite, lines_text_exact, line_text_exact
constexpr std::size_t first_integer_rule = 4;  // lines_integers, line_integers, one_integer

// TEST_P ties rows to a fixture type, so each table has its own. The two integer tables run the
// same rules and differ in whether the model runs too.
class TextTable : public testing::TestWithParam<Row> {};
class IntegerTable : public testing::TestWithParam<Row> {};
class WideIntegerTable : public testing::TestWithParam<Row> {};

TEST_P(TextTable, GivesTheListedVerdicts) { check_row(GetParam(), first_text_rule, true); }

TEST_P(IntegerTable, GivesTheListedVerdicts) { check_row(GetParam(), first_integer_rule, true); }

// Integers outside the 32-bit range compare by exact value; fscanf would wrap
// them, so the literal model is left out here.
TEST_P(WideIntegerTable, ComparesExactValues) { check_row(GetParam(), first_integer_rule, false); }

// "a b  c" against "abc" is RRWW because only the nowhite rules skip blanks. An extra line "xyz"
// is WRWR because the line rules stop after the first line, while "ab\ncd" against "abcd" is RWRW
// because the lines rules join lines. The s suffix keeps the text after an embedded null, which a
// plain literal would lose.
INSTANTIATE_TEST_SUITE_P(Rows, TextTable,
                         testing::Values(Row{"abc\n", "abc\n", "RRRR"}, Row{"abc", "abc\n", "RRRR"},
                                         Row{"abc\n\n\n", "abc\n", "RRRR"}, Row{"a b  c\n", "abc\n", "RRWW"},
                                         Row{"abc \n", "abc\n", "RRWW"}, Row{"abc\r\n", "abc\n", "RRWW"},
                                         Row{"abc\nxyz\n", "abc\n", "WRWR"}, Row{"abc\n", "abc\nxyz\n", "WRWR"},
                                         Row{"ab\ncd\n", "abcd\n", "RWRW"}, Row{"\nabc\n", "abc\n", "RWRW"},
                                         Row{"abc\n \n", "abc\n", "RRWR"}, Row{"ab\xE9zz\n", "abzz\n", "RRWW"},
                                         Row{"ab\xE9zz\n", "ab\xE0yy\n", "WWRR"}, Row{"", "\n", "RRRR"},
                                         Row{"ab", "abc", "WWWW"}, Row{"", "", "RRRR"}, Row{"a\0b\n"s, "ab\n", "RRWW"},
                                         Row{"a\0b\n"s, "a\0b\n"s, "RRRR"}, Row{"   \n", "\n", "RRWW"},
                                         Row{"abc\xFF", "abc\x80zzz", "WWRR"}));

// A missing value or lone sign counts as -1 for lines_integers, while line_integers keeps the
// value before it. So "1 2 3 -1" against "1 2 3" is right for the former and wrong for the latter,
// which compares -1 with 3; "1 2 3 3" turns both around. one_integer looks at the first value
// alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, IntegerTable,
    testing::Values(Row{"1 2 3\n", "1 2 3\n", "RRR"}, Row{"1\n2\n3", "1 2 3\n", "RRR"}, Row{"01 +2\n", "1 2\n", "RRR"},
                    Row{"1 2\n", "1 2 3\n", "WWR"}, Row{"1 2 3 3\n", "1 2 3\n", "WRR"},
                    Row{"1 2 3\n", "1 2 3 3\n", "WRR"}, Row{"1 2 3 -1\n", "1 2 3\n", "RWR"}, Row{"", "-1", "RRR"},
                    Row{"", "", "RRR"}, Row{"1 2 x\n", "1 2\n", "WWR"}, Row{"x", "-1\n", "WWR"},
                    Row{"1,2", "1 2", "WWR"}, Row{"1 - 5", "1 -1 5", "RWR"}, Row{"-0\n", "0\n", "RRR"},
                    Row{"007", "7", "RRR"}, Row{"abc", "5", "WWW"}, Row{"5 -", "5", "RRR"},
                    Row{"2147483647 -2147483648", "2147483647 -2147483648\n", "RRR"}, Row{"7 -5 -", "7 -5 -5", "WRR"},
                    Row{"7 -5 -", "7 -5 5", "WWR"}, Row{"7 -5 -\n", "7 -5 -5", "WRR"}));

// The first rows pair values that would be equal once cut to 32 bits: 4294967297 is 2^32 + 1 and
// would become 1. The 5001-digit pair ending in 7 and 8 differs in the last digit alone, so the
// whole number must be compared.
INSTANTIATE_TEST_SUITE_P(
    Rows, WideIntegerTable,
    testing::Values(
        Row{"4294967297\n", "1\n", "WWW"}, Row{"1 4294967297", "1 1", "WWR"}, Row{"-2147483649", "2147483647", "WWW"},
        Row{"2147483648", "-2147483648", "WWW"}, Row{"99999999999999999999", "-1", "WWW"},
        Row{"123456789012345678901234567890", "123456789012345678901234567890\n", "RRR"},
        Row{"123456789012345678901234567890", "123456789012345678901234567891", "WWW"},
        Row{"1234567890123456789", "123456789012345678", "WWW"},
        Row{"-123456789012345678901", "123456789012345678901", "WWW"},
        Row{"000000000000000000000000000042", "+42", "RRR"}, Row{"-000000000000000000000000", "0", "RRR"},
        Row{long_number(5001, '7'), long_number(5001, '7'), "RRR"},
        Row{long_number(5001, '7'), long_number(5001, '8'), "WWW"},
        Row{long_number(5001, '7'), long_number(5000, '7'), "WWW"},
        // A missing value after a long one: line_integers keeps the long value.
        Row{"123456789012345678901234567890", "123456789012345678901234567890 123456789012345678901234567890", "WRR"},
        Row{"123456789012345678901234567890", "123456789012345678901234567890 123456789012345678901234567899", "WWR"},
        Row{"123456789012345678901234567890", "123456789012345678901234567890 12345678901234567890123456789", "WWR"},
        Row{"1234567890123456789012345 - 1234567890123456789012345", "1234567890123456789012345", "WRR"},
        // The same, with the long value inside a stretch that both files share.
        Row{"-123456789012345678901234567890 -", "-123456789012345678901234567890 -123456789012345678901234567890",
            "WRR"},
        Row{"-123456789012345678901234567890 -", "-123456789012345678901234567890 -123456789012345678901234567899",
            "WWR"},
        Row{"-123456789012345678901234567890 -", "-123456789012345678901234567890 123456789012345678901234567890",
            "WWR"},
        Row{"7 -123456789012345678901234567890 -", "7 -123456789012345678901234567890 123456789012345678901234567890",
            "WWR"},
        Row{"7 -123456789012345678901234567890 -", "7 -123456789012345678901234567890 -123456789012345678901234567890",
            "WRR"},
        Row{"1234567890123456789012345 - 1234567890123456789012346", "1234567890123456789012345", "WWR"}));

}  // namespace
