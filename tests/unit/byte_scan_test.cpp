// The byte layer's scans against the byte-at-a-time rule they stand for, at
// every place in buffers long enough to cross one, two and four steps of 16
// bytes, so that each lane and each loop of a scan is under test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byte_scan.h"

namespace {

constexpr std::size_t kLongest = 100;

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The index of the first byte of `s` that is (want) or is not (!want) one of
// the four token blanks, written out by hand.
std::size_t first_of_kind(const std::string& s, bool want) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank == want) return i;
  }
  return s.size();
}

// Each byte value at each place in a run of the other kind, and the run alone.
TEST(ByteScan, TokenBlankScansStopAtTheFirstByteOfTheOtherKind) {
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at <= length; at += at < 20 || length - at < 20 ? 1 : 7) {
        std::string token(length, 'x');
        std::string gap(length, ' ');
        if (at < length) token[at] = gap[at] = static_cast<char>(value);
        const unsigned char* t = bytes_of(token);
        const unsigned char* g = bytes_of(gap);
        ASSERT_EQ(bytes::find_token_blank(t, t + length) - t, first_of_kind(token, true))
            << "length " << length << ", byte " << value << " at " << at;
        ASSERT_EQ(bytes::skip_token_blanks(g, g + length) - g, first_of_kind(gap, false))
            << "length " << length << ", byte " << value << " at " << at;
      }
    }
  }
}

TEST(ByteScan, TheTwoBlankSetsAreTheirOwn) {
  const std::string token_blanks = " \t\n\r";
  const std::string c_spaces = " \t\n\v\f\r";
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(bytes::is_token_blank(static_cast<unsigned char>(c)), token_blanks.find(static_cast<char>(c)) != std::string::npos) << c;
    EXPECT_EQ(bytes::is_c_space(c), c_spaces.find(static_cast<char>(c)) != std::string::npos) << c;
  }
}

// Digits then each byte just outside '0'..'9', at each count of digits.
TEST(ByteScan, LeadingDigitsCountsUpToSixteen) {
  for (const char stop : {'/', ':', ' ', '\0', '\x80', '\xB0'}) {
    for (std::size_t count = 0; count <= 16; ++count) {
      std::string text = std::string(count, '7') + std::string(20 - count, stop);
      if (count > 0) text[0] = '0';
      EXPECT_EQ(bytes::leading_digits(bytes_of(text)), count) << "stop byte " << int(stop);
    }
  }
  EXPECT_EQ(bytes::leading_digits(bytes_of("1234567890123456789")), 16u);
}

TEST(ByteScan, FirstLanesKeepsTheFirstNBytes) {
  const std::string text = "abcdefghijklmnop";
  for (unsigned n = 0; n <= 16; ++n) {
    const bytes::Lanes kept = bytes::first_lanes(bytes_of(text), n);
    unsigned char got[16];
    std::memcpy(got, &kept, sizeof got);
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(got[i], i < n ? text[i] : 0) << "n " << n << ", lane " << i;
  }
}

TEST(ByteScan, DigitsValueOfOneToEightDigits) {
  const std::string digits = "90817263";
  for (unsigned n = 1; n <= 8; ++n)
    EXPECT_EQ(bytes::digits_value(bytes_of(digits), n), std::stoul(digits.substr(0, n))) << n;
}

// A common run ends at the first difference, and where the caller asks, at
// the first line feed or byte 0x80..0xFF; both files hold the same stop byte.
template <bool stop_at_line_feed, bool stop_at_high>
void check_common_run() {
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char mark : {'!', '\n', '\x80', '\xFF'}) {
        std::string a(length, 'q');
        std::string b = a;
        std::size_t expected = length;
        if (at < length) {
          a[at] = mark;
          b[at] = mark == '!' ? '?' : mark;
          const bool stops = mark == '!' || (stop_at_line_feed && mark == '\n') || (stop_at_high && mark != '\n');
          if (stops) expected = at;
        }
        ASSERT_EQ((bytes::common_run<stop_at_line_feed, stop_at_high>(bytes_of(a), bytes_of(b), length)), expected)
            << "length " << length << ", byte " << int(mark) << " at " << at;
      }
    }
  }
}

TEST(ByteScan, CommonRunStopsWhereTheCallerAsks) {
  check_common_run<false, false>();
  check_common_run<true, false>();
  check_common_run<false, true>();
  check_common_run<true, true>();
}

}  // namespace
