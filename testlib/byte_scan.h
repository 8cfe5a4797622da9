// Scanning for blanks, the four bytes that separate tokens: space, tab, line
// feed and carriage return. Every other byte, NUL and 0x80..0xFF included,
// belongs to a token. A contestant's output may be hundreds of megabytes of
// either kind, so both scans take sixteen bytes a step where the CPU allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace testlib_detail {

// One bit per byte value below 64: the four blanks.
constexpr std::uint64_t kBlankBits = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');

inline bool is_blank(unsigned char c) { return c < 64 && ((kBlankBits >> c) & 1) != 0; }

#if defined(__SSE2__)
// Bit i of the result is set when p[i] is a blank.
inline unsigned blank_mask16(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hit =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The first byte in [p, end) for which is_blank(byte) == want, or end.
template <bool want>
inline const unsigned char* find_blankness(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    unsigned mask = blank_mask16(p);
    if (!want) mask = ~mask & 0xFFFFu;
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  while (p != end && is_blank(*p) != want) ++p;
  return p;
}

inline const unsigned char* skip_blanks(const unsigned char* p, const unsigned char* end) {
  return find_blankness<false>(p, end);
}

inline const unsigned char* find_blank(const unsigned char* p, const unsigned char* end) {
  return find_blankness<true>(p, end);
}

// The number of decimal digits that begin the 16 bytes at p (0 to 16).
inline unsigned leading_digits(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i offset = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  return static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(is_digit))));
#else
  unsigned n = 0;
  while (n < 16 && static_cast<unsigned>(p[n] - '0') < 10) ++n;
  return n;
#endif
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

}  // namespace testlib_detail
