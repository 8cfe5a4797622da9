// The machine's arithmetic, shared by both step loops: 32-bit results that
// wrap modulo 2^32, and the division rule.
#pragma once

#include <cstdint>

inline std::int32_t wrapped(std::uint32_t n) { return static_cast<std::int32_t>(n); }
inline std::int32_t add(std::int32_t a, std::int32_t b) { return wrapped(std::uint32_t(a) + std::uint32_t(b)); }
inline std::int32_t sub(std::int32_t a, std::int32_t b) { return wrapped(std::uint32_t(a) - std::uint32_t(b)); }
inline std::int32_t mul(std::int32_t a, std::int32_t b) { return wrapped(std::uint32_t(a) * std::uint32_t(b)); }
inline std::int32_t less(std::int32_t a, std::int32_t b) { return a < b; }
inline std::int32_t equal(std::int32_t a, std::int32_t b) { return a == b; }

// The division rule: truncated toward zero for a >= 0, and ~(~a / b) for
// a < 0, which never overflows. The caller has already faulted on b == 0.
inline std::int32_t divide(std::int32_t a, std::int32_t b) {
  // ~a is a ^ -1: complementing by the sign mask covers both cases without a branch.
  const std::int32_t sign = a >> 31;
  return ((a ^ sign) / b) ^ sign;
}
