#pragma once

#include <sys/types.h>

#include <cstddef>

#include "reader.h"

// How the integer rules hold a decimal integer as "%d" reads it: in bounded
// memory, and comparable by exact value whatever its length.

// How one "%d" read ends. `nothing` covers the end of the file before any
// digit and a sign without digits (the sign stays consumed); `stuck` is a byte
// that can begin no integer, which stays unread, so every later read fails there.
enum class Read { stored, nothing, stuck };

// A value as its normalised digit string: the sign, and the first significant
// digits, zero-filled. Longer values keep their further digits unread in the
// file, to be compared in place.
inline constexpr std::size_t head_digits = 16;

struct Integer {
  bool negative;
  bool more;
  unsigned char digits[head_digits];
};

inline constexpr Integer minus_one{true, false, {'1'}};

// The value that both files' last reads agreed on, which a read that stores
// nothing leaves in place. The digits past the head of a long value are found
// again in the output file, which must then be seekable; a file that cannot be
// read there again counts as a read error.
struct HeldValue {
  Integer value;
  off_t tail_offset;
  off_t tail_length;
};

inline constexpr HeldValue held_minus_one{minus_one, 0, 0};

// The last value stored by the reads that took the output bytes [begin,
// begin + length) of the buffer, which begin where a read begins and end
// where one ends; `held` stays as it is if they hold no digit.
void hold_last_value(const Reader& out, const unsigned char* begin, std::size_t length, HeldValue& held);
