#pragma once

#include <sys/types.h>

#include <cstddef>

#include "reader.h"

// Decimal integers as "%d" reads them, kept in bounded memory and compared by
// exact value, whatever their length.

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

// One "%d" read; `value` changes only when a value is stored. Like the C
// library's reader it looks at the byte after the last digit, so a file whose
// last integer ends it has met its end.
Read read_integer(Reader& r, Integer& value);

// Whether two values just read are the same; the further digits of long ones
// are compared in both files at once, and so taken.
bool same_values(const Integer& o, Reader& out, const Integer& a, Reader& ans);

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

// Compares the values of one step, read from `out` and `ans`, where a read
// that stores nothing stands for `held`; `held` then becomes the step's value.
bool same_step_values(Read from_out, const Integer& o, Reader& out, Read from_ans, const Integer& a, Reader& ans,
                      HeldValue& held);
