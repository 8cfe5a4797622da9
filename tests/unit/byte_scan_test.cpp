// The byte layer's scans against the byte-at-a-time rule they stand for, at
// every place in buffers long enough to cross one, two and four steps of 16
// bytes, so that each lane and each loop of a scan is under test.
#include "byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
    EXPECT_EQ(bytes::is_token_blank(static_cast<unsigned char>(c)),
              token_blanks.find(static_cast<char>(c)) != std::string::npos)
        << c;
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

// A common digit run ends at the first difference or the first byte that is
// no digit, whichever comes first, in either file.
TEST(ByteScan, CommonDigitRunStopsAtADifferenceOrANonDigit) {
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char mark : {'/', ':', ' ', '\0', '\x80', '5'}) {
        std::string a(length, '7');
        std::string b = a;
        if (at < length) a[at] = mark;
        const std::size_t expected = at < length ? at : length;
        ASSERT_EQ(bytes::common_digit_run(bytes_of(a), bytes_of(b), length), expected)
            << "length " << length << ", byte " << int(mark) << " at " << at;
        if (at < length) b[at] = mark;  // the same byte in both: a digit goes on, anything else stops
        const std::size_t same_expected = at < length && mark != '5' ? at : length;
        ASSERT_EQ(bytes::common_digit_run(bytes_of(a), bytes_of(b), length), same_expected)
            << "length " << length << ", byte " << int(mark) << " at " << at << " in both";
      }
    }
  }
}

// The C-space skip passes over exactly space and 0x09..0x0D, whatever the
// length of the run.
TEST(ByteScan, CSpaceSkipStopsAtTheFirstByteThatIsNoCSpace) {
  const std::string spaces = " \t\n\v\f\r";
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at <= length; at += at < 20 || length - at < 20 ? 1 : 7) {
        std::string gap;
        for (std::size_t i = 0; i < length; ++i) gap += spaces[i % spaces.size()];
        if (at < length) gap[at] = static_cast<char>(value);
        const bool stops = spaces.find(static_cast<char>(value)) == std::string::npos;
        const std::size_t expected = at < length && stops ? at : length;
        const unsigned char* g = bytes_of(gap);
        ASSERT_EQ(bytes::skip_c_spaces(g, g + length) - g, expected)
            << "length " << length << ", byte " << value << " at " << at;
      }
    }
  }
}

// A window mask has one lane for each of the window's bytes, the first byte
// lowest, and nothing past them; its lanes are counted and shifted by lane.
TEST(ByteScan, WindowMasksHoldALaneForEachByteOfTheWindow) {
  ASSERT_EQ(bytes::window_bytes * bytes::bits_per_lane, 64u);
  std::string text(bytes::window_bytes + 16, 'a');
  for (std::size_t i = 0; i < text.size(); i += 3) text[i] = '5';
  text[bytes::window_bytes - 1] = '-';
  const std::uint64_t digits = bytes::window_mask<bytes::digit_flags>(bytes_of(text));
  const std::uint64_t signs = bytes::window_mask<bytes::sign_flags>(bytes_of(text));
  for (unsigned lane = 0; lane < bytes::window_bytes; ++lane) {
    EXPECT_EQ(bytes::lanes_from(digits, lane) & 1, lane % 3 == 0 && lane != bytes::window_bytes - 1 ? 1u : 0u) << lane;
    EXPECT_EQ(bytes::lanes_from(signs, lane) & 1, lane == bytes::window_bytes - 1 ? 1u : 0u) << lane;
    EXPECT_EQ(bytes::leading_lanes(bytes::lanes_from(digits, lane)), lane % 3 == 0 && lane + 1 < bytes::window_bytes)
        << lane;
  }
  const std::string all_digits(bytes::window_bytes + 16, '0');
  EXPECT_EQ(bytes::leading_lanes(bytes::window_mask<bytes::digit_flags>(bytes_of(all_digits))), bytes::window_bytes);
  EXPECT_EQ(bytes::leading_lanes(bytes::lanes_from(bytes::window_mask<bytes::digit_flags>(bytes_of(all_digits)), 5)),
            bytes::window_bytes - 5);
}

}  // namespace
