// Scanning for blanks, the four bytes that separate tokens: space, tab, line
// feed and carriage return. Every other byte, NUL and 0x80..0xFF included,
// belongs to a token. A contestant's output may be hundreds of megabytes of
// either kind, so both scans take sixteen bytes a step where the CPU allows.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace testlib_detail {

inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

#if defined(__SSE2__)
// Bit i of the result is set when p[i] is a blank.
inline unsigned blank_mask16(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hit = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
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

}  // namespace testlib_detail
