#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "byte_scan.h"
#include "integer_values.h"
#include "plain_steps.h"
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

// The step loop of the rules over all integers: one "%d" read from each file
// a step, until both files have met their end. The values must agree and
// neither file may be stuck. A read that stores nothing leaves -1 when
// `reset_each_step`, else the value before it.
RuleVerdict compare_integers(Reader& out, Reader& ans, bool reset_each_step) {
  HeldValue held = held_minus_one;
  SharedStretches shared;
  for (;;) {
    if (!shared.pass(out, ans, held)) return RuleVerdict::wrong;
    if (!plain_steps(out, ans, held, shared.next_try())) return RuleVerdict::wrong;
    if (reset_each_step) held = held_minus_one;
    Integer o;
    Integer a;
    Read from_out = read_integer(out, o);
    Read from_ans = read_integer(ans, a);
    if (!same_step_values(from_out, o, out, from_ans, a, ans, held)) return RuleVerdict::wrong;
    if (from_out == Read::stuck || from_ans == Read::stuck) return RuleVerdict::wrong;
    if (out.at_end && ans.at_end) return right_unless_failed(out, ans);
  }
}

}  // namespace

RuleVerdict lines_integers(Reader& out, Reader& ans) { return compare_integers(out, ans, true); }

RuleVerdict line_integers(Reader& out, Reader& ans) { return compare_integers(out, ans, false); }

RuleVerdict one_integer(Reader& out, Reader& ans) {
  Integer o = minus_one;
  Integer a = minus_one;
  read_integer(out, o);
  read_integer(ans, a);
  return same_values(o, out, a, ans) ? right_unless_failed(out, ans) : RuleVerdict::wrong;
}
