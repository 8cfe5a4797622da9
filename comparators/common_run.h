#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The word-at-a-time scan for the stretch at the front of two buffers that
// holds the same bytes in both, stopping where the rule must look closer.

static_assert(std::endian::native == std::endian::little, "the word scan locates bytes from the low end");

inline bool is_high(int c) { return c >= 0x80; }

inline std::uint64_t load_word(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline constexpr std::uint64_t low_bits = 0x0101010101010101u;
inline constexpr std::uint64_t high_bits = 0x8080808080808080u;

// Bytes of `a` that end the common run: a difference from `b`, and the bytes
// the rule stops at. Only the lowest flag must be exact; the zero-byte test
// may flag bytes above a true line feed, which the caller never looks at.
template <bool stop_at_line_feed, bool stop_at_high>
std::uint64_t stop_flags(std::uint64_t a, std::uint64_t b) {
  std::uint64_t flags = a ^ b;
  if constexpr (stop_at_high) flags |= a & high_bits;
  if constexpr (stop_at_line_feed) {
    std::uint64_t line_feeds = a ^ (low_bits * '\n');
    flags |= (line_feeds - low_bits) & ~line_feeds & high_bits;
  }
  return flags;
}

template <bool stop_at_line_feed, bool stop_at_high>
bool stops_run(unsigned char a, unsigned char b) {
  return a != b || (stop_at_line_feed && a == '\n') || (stop_at_high && is_high(a));
}

// Length of the longest common start of a and b (n bytes each) that holds no
// byte the caller stops at.
template <bool stop_at_line_feed, bool stop_at_high>
std::size_t common_run(const unsigned char* a, const unsigned char* b, std::size_t n) {
  constexpr std::size_t block = 4 * sizeof(std::uint64_t);
  std::size_t i = 0;
  auto flags = [&](std::size_t at) {
    return stop_flags<stop_at_line_feed, stop_at_high>(load_word(a + at), load_word(b + at));
  };
  for (; i + block <= n; i += block)
    if ((flags(i) | flags(i + 8) | flags(i + 16) | flags(i + 24)) != 0) break;
  for (; i + 8 <= n; i += 8)
    if (std::uint64_t f = flags(i)) return i + (std::countr_zero(f) >> 3);
  while (i < n && !stops_run<stop_at_line_feed, stop_at_high>(a[i], b[i])) ++i;
  return i;
}
