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
// A branch on the sign, not a sign mask: the mask would put two more
// operations on the dependency chain through the divide, while a program's
// dividends mostly keep one sign and the branch is predicted.
inline std::int32_t divide(std::int32_t a, std::int32_t b) {
  if (a >= 0) return a / b;
  return ~(~a / b);
}
