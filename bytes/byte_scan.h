// The byte sets that both halves of the kit read by, and the scans over a
// buffer, sixteen bytes a step. The scans use GCC vector types, which GCC and
// clang compile to the vector unit of each target (SSE2, NEON) from this one
// code path; the flags of a comparison are read back as 64-bit words, the
// first lane in the lowest bits, through the one step that differs by target.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "a lane's index is read from the low end of a word");

namespace bytes {

// The bits of `from` as a `To` of the same size: std::bit_cast where the C++
// library has it, else a copy, which compilers make the same single move
// (libc++ before version 14, as emscripten's, lacks std::bit_cast).
template <typename To, typename From>
inline To same_bits(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
#if KIT_HAVE_BIT_CAST
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// The two blank sets. Token blanks separate the checking library's tokens:
// space, tab, line feed and carriage return; every other byte, NUL and
// 0x80..0xFF included, belongs to a token. C spaces are what "%d" passes over
// (isspace in the C locale): space and 0x09..0x0D.
constexpr std::uint64_t token_blank_bits = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');

inline bool is_token_blank(unsigned char c) { return c < 64 && ((token_blank_bits >> c) & 1) != 0; }
inline bool is_c_space(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5; }
inline bool is_digit(int c) { return static_cast<unsigned>(c - '0') < 10; }
inline bool is_high(int c) { return c >= 0x80; }

using Lanes = unsigned char __attribute__((vector_size(16)));
// What a comparison of Lanes gives: each lane all ones where it holds, else 0.
using Flags = signed char __attribute__((vector_size(16)));

constexpr std::size_t lane_count = sizeof(Lanes);

inline Lanes load_lanes(const unsigned char* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The flags as one word, bits_per_lane bits a lane, lane 0 lowest, and 0
// above the last lane: the vector unit's mask of the lanes' top bits where
// it has one (SSE2), else each pair of lanes shifted into one byte.
#if defined(__SSE2__)
inline constexpr unsigned bits_per_lane = 1;
inline std::uint64_t lane_mask(Flags f) { return static_cast<unsigned>(_mm_movemask_epi8(same_bits<__m128i>(f))); }
#else
inline constexpr unsigned bits_per_lane = 4;
inline std::uint64_t lane_mask(Flags f) {
  using Pairs = std::uint16_t __attribute__((vector_size(16)));
  using Halves = unsigned char __attribute__((vector_size(8)));
  return same_bits<std::uint64_t>(__builtin_convertvector(same_bits<Pairs>(f) >> 4, Halves));
}
#endif

// Whether any or all lanes are flagged: on the mask where the vector unit
// moves it out in one step, else on the flags as two words.
#if defined(__SSE2__)
inline bool any(Flags f) { return lane_mask(f) != 0; }
inline bool all(Flags f) { return lane_mask(f) == 0xFFFF; }
#else
inline bool any(Flags f) {
  std::uint64_t words[2];
  std::memcpy(words, &f, sizeof words);
  return (words[0] | words[1]) != 0;
}

inline bool all(Flags f) {
  std::uint64_t words[2];
  std::memcpy(words, &f, sizeof words);
  return (words[0] & words[1]) == ~std::uint64_t{0};
}
#endif

// The lanes of a mask from `lane` on (lane < 16), lane `lane` lowest.
inline std::uint64_t lanes_from(std::uint64_t mask, unsigned lane) { return mask >> (lane * bits_per_lane); }

// The number of flagged lanes at the low end of a mask, before the first one
// that is not (0 to 16).
inline unsigned leading_lanes(std::uint64_t mask) {
  return static_cast<unsigned>(std::countr_one(mask)) / bits_per_lane;
}

// The index of the first flagged lane, 16 when none is.
inline unsigned first_flagged(Flags f) {
  const std::uint64_t mask = lane_mask(f);
  return mask != 0 ? static_cast<unsigned>(std::countr_zero(mask)) / bits_per_lane : 16;
}

// The number of flagged lanes before the first one that is not (0 to 16).
inline unsigned leading_flagged(Flags f) { return leading_lanes(lane_mask(f)); }

inline Flags token_blank_flags(Lanes v) { return (v == ' ') | (v == '\t') | (v == '\n') | (v == '\r'); }
inline Flags c_space_flags(Lanes v) { return (v == ' ') | (v - '\t' < 5); }
inline Flags digit_flags(Lanes v) { return v - '0' < 10; }
inline Flags sign_flags(Lanes v) { return (v == '-') | (v == '+'); }

// The bytes whose classes one 64-bit word holds, a lane of a mask each: 64
// where a lane is one bit, 16 where it is four.
inline constexpr std::size_t window_bytes = 64 / bits_per_lane;

// The mask of the lanes for which `flags` holds over the window_bytes bytes at p.
template <Flags (*flags)(Lanes)>
std::uint64_t window_mask(const unsigned char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < window_bytes; i += lane_count)
    mask |= lane_mask(flags(load_lanes(p + i))) << (i * bits_per_lane);
  return mask;
}

// The two blank sets as the scans below take them: sixteen lanes at once, and one byte.
struct TokenBlanks {
  static Flags lanes(Lanes v) { return token_blank_flags(v); }
  static bool holds(unsigned char c) { return is_token_blank(c); }
};
struct CSpaces {
  static Flags lanes(Lanes v) { return c_space_flags(v); }
  static bool holds(unsigned char c) { return is_c_space(c); }
};

// The first byte in [p, end) for which Set::holds(byte) == want, or end.
// Most tokens and gaps end within one step; past it, runs of either kind can
// be hundreds of megabytes long, so four steps are tested at once.
template <class Set, bool want>
const unsigned char* find_membership(const unsigned char* p, const unsigned char* end) {
  auto hits = [](const unsigned char* at) {
    const Flags in_set = Set::lanes(load_lanes(at));
    return want ? in_set : ~in_set;
  };
  auto steps_left = [&](std::size_t steps) { return end - p >= static_cast<std::ptrdiff_t>(steps * lane_count); };
  if (steps_left(1)) {
    if (const Flags hit = hits(p); any(hit)) return p + first_flagged(hit);
    p += lane_count;
  }
  for (; steps_left(4); p += 4 * lane_count) {
    const Flags b0 = Set::lanes(load_lanes(p));
    const Flags b1 = Set::lanes(load_lanes(p + lane_count));
    const Flags b2 = Set::lanes(load_lanes(p + 2 * lane_count));
    const Flags b3 = Set::lanes(load_lanes(p + 3 * lane_count));
    if (want ? any(b0 | b1 | b2 | b3) : any(~(b0 & b1 & b2 & b3))) break;
  }
  for (; steps_left(1); p += lane_count)
    if (const Flags hit = hits(p); any(hit)) return p + first_flagged(hit);
  while (p != end && Set::holds(*p) != want) ++p;
  return p;
}

inline const unsigned char* skip_token_blanks(const unsigned char* p, const unsigned char* end) {
  return find_membership<TokenBlanks, false>(p, end);
}

inline const unsigned char* find_token_blank(const unsigned char* p, const unsigned char* end) {
  return find_membership<TokenBlanks, true>(p, end);
}

// What "%d" passes over before a number.
inline const unsigned char* skip_c_spaces(const unsigned char* p, const unsigned char* end) {
  return find_membership<CSpaces, false>(p, end);
}

// The number of decimal digits that begin the 16 bytes at p (0 to 16).
inline unsigned leading_digits(const unsigned char* p) { return leading_flagged(digit_flags(load_lanes(p))); }

// The 16 bytes at p with those from index n on cleared (n up to 16).
inline Lanes first_lanes(const unsigned char* p, unsigned n) {
  static constexpr unsigned char kept_then_cleared[2 * lane_count] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return load_lanes(p) & load_lanes(kept_then_cleared + lane_count - n);
}

// The value of the n digits at p, 1 <= n <= 8, with eight bytes readable at p.
// The digits are combined in pairs, quads and the whole word at once.
inline std::uint32_t digits_value(const unsigned char* p, unsigned n) {
  std::uint64_t chunk;
  std::memcpy(&chunk, p, 8);  // the first digit in the lowest byte
  const unsigned shift = 8 * (8 - n);
  if (shift != 0) chunk = (chunk << shift) | (0x3030303030303030ull >> (64 - shift));  // leading zeros
  chunk -= 0x3030303030303030ull;
  chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
  chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(chunk * 10000 + (chunk >> 32));
}

// Lanes of `a` that go on with a common run: the same as in `b`, and none of
// the bytes the caller stops at; and the same test of one byte.
template <bool stop_at_line_feed, bool stop_at_high>
struct TextRun {
  static Flags goes_on(Lanes a, Lanes b) {
    Flags same = a == b;
    if constexpr (stop_at_line_feed) same &= a != '\n';
    if constexpr (stop_at_high) same &= a < 0x80;
    return same;
  }
  static bool stops(unsigned char a, unsigned char b) {
    return a != b || (stop_at_line_feed && a == '\n') || (stop_at_high && is_high(a));
  }
};

// A common run of decimal digits.
struct DigitRun {
  static Flags goes_on(Lanes a, Lanes b) { return (a == b) & digit_flags(a); }
  static bool stops(unsigned char a, unsigned char b) { return a != b || !is_digit(a); }
};

// Length of the longest common start of a and b (n bytes each) in which
// Run goes on.
template <class Run>
std::size_t common_run_of(const unsigned char* a, const unsigned char* b, std::size_t n) {
  auto goes_on = [&](std::size_t at) { return Run::goes_on(load_lanes(a + at), load_lanes(b + at)); };
  std::size_t i = 0;
  for (; i + 2 * lane_count <= n; i += 2 * lane_count)
    if (!all(goes_on(i) & goes_on(i + lane_count))) break;
  for (; i + lane_count <= n; i += lane_count)
    if (const Flags f = goes_on(i); !all(f)) return i + leading_flagged(f);
  while (i < n && !Run::stops(a[i], b[i])) ++i;
  return i;
}

// Length of the longest common start of a and b (n bytes each) that holds no
// byte the caller stops at.
template <bool stop_at_line_feed, bool stop_at_high>
std::size_t common_run(const unsigned char* a, const unsigned char* b, std::size_t n) {
  return common_run_of<TextRun<stop_at_line_feed, stop_at_high>>(a, b, n);
}

// Length of the longest common start of a and b (n bytes each) that is all digits.
inline std::size_t common_digit_run(const unsigned char* a, const unsigned char* b, std::size_t n) {
  return common_run_of<DigitRun>(a, b, n);
}

// Whether every byte of [p, p + length) is in the set that `flags` of 16
// lanes and `holds` of one byte test.
template <Flags (*flags)(Lanes), bool (*holds)(int)>
bool all_in_set(const unsigned char* p, std::size_t length) {
  std::size_t i = 0;
  for (; i + lane_count <= length; i += lane_count)
    if (any(~flags(load_lanes(p + i)))) return false;
  for (; i < length; ++i)
    if (!holds(p[i])) return false;
  return true;
}

}  // namespace bytes
