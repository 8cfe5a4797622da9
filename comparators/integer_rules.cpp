#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_scan.h"
#include "integer_values.h"
#include "rules.h"
#include "shared_stretches.h"

namespace {

using bytes::is_digit;

// Passes over the C spaces before a value; returns the next byte, or -1 once
// the file has met its end.
int skip_spaces(Reader& r) {
  for (;;) {
    r.next = bytes::skip_c_spaces(r.next, r.stop);
    if (r.next < r.stop) return *r.next;
    if (!r.refill()) return -1;
  }
}

// Passes over the leading zeros of a value's digits.
void skip_zeros(Reader& r) {
  do {
    while (r.next < r.stop && *r.next == '0') ++r.next;
  } while (r.next == r.stop && r.refill());
}

// Copies up to head_digits digits into `digits`, zero-filled; returns how
// many. With the head and one more byte in the buffer, the digits are counted
// and copied sixteen at once, without a branch on the number's length.
std::size_t read_head(Reader& r, unsigned char* digits) {
  static_assert(head_digits == bytes::lane_count);
  if (r.available() > head_digits) {
    const unsigned count = bytes::leading_digits(r.next);
    const bytes::Lanes head = bytes::first_lanes(r.next, count);
    std::memcpy(digits, &head, sizeof head);
    r.next += count;
    return count;
  }
  std::memset(digits, 0, head_digits);
  std::size_t count = 0;
  for (;;) {
    const unsigned char* p = r.next;
    const unsigned char* end =
        r.stop - p > static_cast<std::ptrdiff_t>(head_digits - count) ? p + (head_digits - count) : r.stop;
    while (p < end && is_digit(*p)) digits[count++] = *p++;
    r.next = p;
    if (count == head_digits || p < r.stop || !r.refill()) return count;
  }
}

// Compares the unread digits of two values in both files at once.
bool same_digit_runs(Reader& x, Reader& y) {
  for (;;) {
    int cx = x.peek();
    int cy = y.peek();
    if (!is_digit(cx) || !is_digit(cy)) return is_digit(cx) == is_digit(cy);
    if (cx != cy) return false;
    const std::size_t run = bytes::common_digit_run(x.next, y.next, std::min(x.available(), y.available()));
    x.next += run;
    y.next += run;
  }
}

bool same_heads(const Integer& x, const Integer& y) {
  return x.negative == y.negative && x.more == y.more && std::memcmp(x.digits, y.digits, head_digits) == 0;
}

bool same_digits_as_held(Reader& r, const HeldValue& held, Reader& source) {
  unsigned char chunk[4096];
  for (off_t done = 0; done < held.tail_length;) {
    std::size_t want = static_cast<std::size_t>(std::min<off_t>(held.tail_length - done, sizeof chunk));
    ssize_t got = pread(source.fd, chunk, want, held.tail_offset + done);
    if (got <= 0) {
      source.failed = true;
      return false;
    }
    for (ssize_t i = 0; i < got; ++i)
      if (r.get() != chunk[i]) return false;
    done += got;
  }
  return !is_digit(r.peek());
}

bool same_as_held(const Integer& v, Reader& r, const HeldValue& held, Reader& source) {
  return same_heads(v, held.value) && (!v.more || same_digits_as_held(r, held, source));
}

// One "%d" read; `value` changes only when a value is stored. Like the C
// library's reader it looks at the byte after the last digit, so a file whose
// last integer ends it has met its end.
Read read_integer(Reader& r, Integer& value) {
  int c = skip_spaces(r);
  if (c < 0) return Read::nothing;
  bool sign = (c == '-') | (c == '+');
  r.next += sign;
  if (!is_digit(r.peek())) return sign ? Read::nothing : Read::stuck;
  skip_zeros(r);
  std::size_t count = read_head(r, value.digits);
  value.negative = (c == '-') & (count > 0);
  value.more = count == head_digits && is_digit(r.peek());
  return Read::stored;
}

// Whether two values just read are the same; the further digits of long ones
// are compared in both files at once, and so taken.
bool same_values(const Integer& o, Reader& out, const Integer& a, Reader& ans) {
  return same_heads(o, a) && (!o.more || same_digit_runs(out, ans));
}

// Compares the values of one step, read from `out` and `ans`, where a read
// that stores nothing stands for `held`; `held` then becomes the step's value.
bool same_step_values(Read from_out, const Integer& o, Reader& out, Read from_ans, const Integer& a, Reader& ans,
                      HeldValue& held) {
  if (from_out == Read::stored && from_ans == Read::stored) {
    const off_t tail_offset = out.offset();
    const bool same = same_values(o, out, a, ans);
    held = {o, tail_offset, out.offset() - tail_offset};
    return same;
  }
  if (from_out == Read::stored) return same_as_held(o, out, held, out);
  if (from_ans == Read::stored) return same_as_held(a, ans, held, out);
  return true;
}

// A value that one "%d" read takes whole from bytes well inside the buffer:
// fewer than sixteen C spaces, an optional sign, at most 15 digits, and a byte
// after them that is no digit.
struct PlainValue {
  const unsigned char* digits;  // the first significant digit
  const unsigned char* end;     // the byte after the last digit
  unsigned count;               // significant digits; 0 for the value 0
  bool negative;
};

// The bytes a plain value's scan may look at from where its read starts: the
// spaces, the sign, the digits counted sixteen at once, and sixteen bytes
// from the first significant digit on.
constexpr std::size_t plain_reach = 3 * bytes::lane_count + 1;

// Whether the read from p, with plain_reach bytes readable there, takes a
// plain value; each run of bytes is measured sixteen at once.
[[gnu::noinline]] bool read_plain_value(const unsigned char* p, PlainValue& value) {
  const unsigned spaces = bytes::leading_flagged(bytes::c_space_flags(bytes::load_lanes(p)));
  if (spaces == bytes::lane_count) return false;
  p += spaces;
  const bool minus = *p == '-';
  p += minus | (*p == '+');
  const bytes::Lanes head = bytes::load_lanes(p);
  const unsigned length = bytes::leading_flagged(bytes::digit_flags(head));
  if (length == 0 || length == bytes::lane_count) return false;
  const unsigned zeros = bytes::leading_flagged(head == '0');
  value = {p + zeros, p + length, length - zeros, minus && length > zeros};
  return true;
}

// The same read where spaces, sign and digits all end within the sixteen
// bytes at p, the common case: every run is measured from the one load, so
// that a step's reads do not wait on each other's loads. False where they do
// not end there, or the read takes no plain value. Inline in the step loop,
// where it runs twice a step, the value stays in registers.
[[gnu::always_inline]] inline bool read_short_value(const unsigned char* p, PlainValue& value) {
  using bytes::lanes_from;
  using bytes::leading_lanes;
  const bytes::Lanes v = bytes::load_lanes(p);
  const std::uint64_t spaces = bytes::lane_mask(bytes::c_space_flags(v));
  const std::uint64_t digits = bytes::lane_mask(bytes::digit_flags(v));
  const unsigned sign_at = leading_lanes(spaces);
  if (sign_at == bytes::lane_count) return false;
  const bool minus = p[sign_at] == '-';
  const unsigned first = sign_at + (minus || p[sign_at] == '+');
  if (first == bytes::lane_count) return false;
  const unsigned length = leading_lanes(lanes_from(digits, first));
  if (length == 0 || first + length == bytes::lane_count) return false;
  // Leading zeros are rare; only a value that has one counts them.
  const unsigned zero_count = p[first] == '0' ? leading_lanes(lanes_from(bytes::lane_mask(v == '0'), first)) : 0;
  value = {p + first + zero_count, p + first + length, length - zero_count, minus && length > zero_count};
  return true;
}

[[gnu::always_inline]] inline bool read_plain(const unsigned char* p, PlainValue& value) {
  return read_short_value(p, value) || read_plain_value(p, value);
}

bytes::Lanes significant_digits(const PlainValue& v) { return bytes::first_lanes(v.digits, v.count); }

// The same sign, count and significant digits: the lanes that agree from the
// first significant digits on reach past the last of them.
bool same_plain(const PlainValue& o, const PlainValue& a) {
  const bytes::Flags agree = bytes::load_lanes(o.digits) == bytes::load_lanes(a.digits);
  return o.negative == a.negative && o.count == a.count && bytes::leading_flagged(agree) >= o.count;
}

HeldValue held_plain(const PlainValue& v) {
  HeldValue held{{v.negative, false, {}}, 0, 0};
  const bytes::Lanes digits = significant_digits(v);
  std::memcpy(held.value.digits, &digits, sizeof digits);
  return held;
}

// How far from r.next plain values may start: up to `room`, and no nearer
// the end of the buffer than plain_reach.
const unsigned char* plain_limit(const Reader& r, std::size_t room) {
  const std::size_t available = r.available();
  if (available < plain_reach) return r.next;
  return r.next + std::min(room, available - plain_reach + 1);
}

// Runs the steps in which both files hold a plain value, each taken whole in
// place, until a step that is not such or until the output reaches `until`,
// where the shared-stretch probe is due. `held` becomes the last step's value.
// False when a step's values differ.
bool plain_steps(Reader& out, Reader& ans, HeldValue& held, off_t until) {
  const off_t ahead = until - out.offset();
  if (ahead <= 0) return true;
  const unsigned char* const out_limit = plain_limit(out, static_cast<std::size_t>(ahead));
  const unsigned char* const ans_limit = plain_limit(ans, ans.available());
  const unsigned char* o_next = out.next;
  const unsigned char* a_next = ans.next;
  const unsigned char* last_read = nullptr;  // where the last step's output read began
  bool same = true;
  while (o_next < out_limit && a_next < ans_limit) {
    PlainValue o;
    PlainValue a;
    if (!read_plain(o_next, o) || !read_plain(a_next, a)) break;
    if (!(same = same_plain(o, a))) break;
    last_read = o_next;
    o_next = o.end;
    a_next = a.end;
  }
  out.next = o_next;
  ans.next = a_next;
  // The last value is read again, once, rather than kept a step.
  if (PlainValue last; last_read != nullptr && read_plain(last_read, last)) held = held_plain(last);
  return same;
}

// The step loop of the rules over all integers: one "%d" read from each file
// a step, until both files have met their end. The values must agree and
// neither file may be stuck. A read that stores nothing leaves -1 when
// `reset_each_step`, else the value before it.
Verdict compare_integers(Reader& out, Reader& ans, bool reset_each_step) {
  HeldValue held = held_minus_one;
  SharedStretches shared;
  for (;;) {
    if (!shared.pass(out, ans, held)) return Verdict::wrong;
    if (!plain_steps(out, ans, held, shared.next_try())) return Verdict::wrong;
    if (reset_each_step) held = held_minus_one;
    Integer o;
    Integer a;
    Read from_out = read_integer(out, o);
    Read from_ans = read_integer(ans, a);
    if (!same_step_values(from_out, o, out, from_ans, a, ans, held)) return Verdict::wrong;
    if (from_out == Read::stuck || from_ans == Read::stuck) return Verdict::wrong;
    if (out.at_end && ans.at_end) return right_unless_failed(out, ans);
  }
}

}  // namespace

Verdict lines_integers(Reader& out, Reader& ans) { return compare_integers(out, ans, true); }

Verdict line_integers(Reader& out, Reader& ans) { return compare_integers(out, ans, false); }

Verdict one_integer(Reader& out, Reader& ans) {
  Integer o = minus_one;
  Integer a = minus_one;
  read_integer(out, o);
  read_integer(ans, a);
  return same_values(o, out, a, ans) ? right_unless_failed(out, ans) : Verdict::wrong;
}
