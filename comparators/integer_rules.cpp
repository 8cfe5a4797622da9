#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common_run.h"
#include "rules.h"

namespace {

bool is_digit(int c) { return static_cast<unsigned>(c - '0') < 10; }

// White space as "%d" passes over it: the blank and the bytes 0x09 to 0x0D.
bool is_blank(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5; }

bool is_zero(int c) { return c == '0'; }

// How one "%d" read ends. `nothing` covers the end of the file before any
// digit and a sign without digits (the sign stays consumed); `stuck` is a byte
// that can begin no integer, which stays unread, so every later read fails there.
enum class Read { stored, nothing, stuck };

// A value as its normalised digit string: the sign, and the first significant
// digits, zero-filled. Longer values keep their further digits unread in the
// file, to be compared in place, so an integer of any length takes bounded
// memory and compares by exact value.
constexpr std::size_t head_digits = 16;

struct Integer {
  bool negative;
  bool more;
  unsigned char digits[head_digits];
};

constexpr Integer minus_one{true, false, {'1'}};

// Passes over the bytes for which `keep` holds; returns the next byte, or -1
// once the file has met its end.
template <bool (*keep)(int)>
int skip_while(Reader& r) {
  for (;;) {
    const unsigned char* p = r.next;
    while (p < r.stop && keep(*p)) ++p;
    r.next = p;
    if (p < r.stop) return *p;
    if (!r.refill()) return -1;
  }
}

// Flags (the top bit of each byte) the bytes of `word` that are no digit. The
// test is exact for every byte: no borrow crosses from one byte to the next.
std::uint64_t non_digit_flags(std::uint64_t word) {
  std::uint64_t raised = word | high_bits;
  std::uint64_t from_zero = raised - low_bits * '0';
  std::uint64_t past_nine = raised - low_bits * ('9' + 1);
  return ~(from_zero & ~past_nine & ~word) & high_bits;
}

// Bytes of a word below the first `count` of them (count up to 8) kept, the rest cleared.
std::uint64_t first_bytes(std::uint64_t word, std::size_t count) {
  return count >= 8 ? word : word & ((std::uint64_t{1} << (8 * count)) - 1);
}

std::size_t leading_digits(std::uint64_t word) {
  return static_cast<std::size_t>(std::countr_zero(non_digit_flags(word)) >> 3);
}

// Copies up to head_digits digits into `digits`, zero-filled; returns how
// many. With the head and one more byte in the buffer, the digits are counted
// and copied a word at a time, without a branch on the number's length.
std::size_t read_head(Reader& r, unsigned char* digits) {
  static_assert(head_digits == 2 * sizeof(std::uint64_t));
  if (r.available() > head_digits) {
    std::uint64_t low = load_word(r.next);
    std::uint64_t high = load_word(r.next + 8);
    std::size_t in_low = leading_digits(low);
    std::size_t count = in_low < 8 ? in_low : 8 + leading_digits(high);
    low = first_bytes(low, count);
    high = count > 8 ? first_bytes(high, count - 8) : 0;
    std::memcpy(digits, &low, sizeof low);
    std::memcpy(digits + 8, &high, sizeof high);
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

// One "%d" read; `value` changes only when a value is stored. Like the C
// library's reader it looks at the byte after the last digit, so a file whose
// last integer ends it has met its end.
Read read_integer(Reader& r, Integer& value) {
  int c = skip_while<is_blank>(r);
  if (c < 0) return Read::nothing;
  bool sign = (c == '-') | (c == '+');
  r.next += sign;
  if (!is_digit(r.peek())) return sign ? Read::nothing : Read::stuck;
  skip_while<is_zero>(r);
  std::size_t count = read_head(r, value.digits);
  value.negative = (c == '-') & (count > 0);
  value.more = count == head_digits && is_digit(r.peek());
  return Read::stored;
}

// Compares the unread digits of two values in both files at once.
bool same_digit_runs(Reader& x, Reader& y) {
  for (;;) {
    int cx = x.peek();
    int cy = y.peek();
    if (!is_digit(cx) || !is_digit(cy)) return is_digit(cx) == is_digit(cy);
    if (cx != cy) return false;
    std::size_t n = std::min(x.available(), y.available());
    std::size_t run = 1;
    while (run < n && x.next[run] == y.next[run] && is_digit(x.next[run])) ++run;
    x.next += run;
    y.next += run;
  }
}

// Word by word, as read_head writes the digits, so the loads take the stored words straight back.
bool same_heads(const Integer& x, const Integer& y) {
  return x.negative == y.negative && x.more == y.more && load_word(x.digits) == load_word(y.digits) &&
         load_word(x.digits + 8) == load_word(y.digits + 8);
}

bool same_values(const Integer& o, Reader& out, const Integer& a, Reader& ans) {
  return same_heads(o, a) && (!o.more || same_digit_runs(out, ans));
}

// The value that `line_integers` keeps after a read that stores nothing. The
// digits past the head of a long value are found again in the output file,
// which must then be seekable; a file that cannot be read there again counts
// as a read error.
struct Held {
  Integer value;
  off_t tail_offset;
  off_t tail_length;
};

bool same_digits_as_held(Reader& r, const Held& held, Reader& source) {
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

bool same_as_held(const Integer& v, Reader& r, const Held& held, Reader& source) {
  return same_heads(v, held.value) && (!v.more || same_digits_as_held(r, held, source));
}

// Where both files go on with the same bytes, their reads give the same values
// in lock-step, so that stretch is passed over without parsing it. It is cut
// just after a blank, where both files stand between two integers. A byte in
// it that can begin no integer means Wrong: every read that reaches such a
// byte, whatever came before it, leaves its file stuck there.
class SharedStretches {
 public:
  enum class Found { none, passed, stuck };

  // On `passed`, `begin` and `length` give the bytes passed over, which are
  // still in the output's buffer.
  Found pass(Reader& out, Reader& ans, const unsigned char*& begin, std::size_t& length) {
    // Filling an empty buffer is no read ahead of the rule: every step reads both files.
    if (out.offset() < next_try_ || (out.next == out.stop && !out.refill()) || (ans.next == ans.stop && !ans.refill()))
      return Found::none;
    std::size_t same = common_run<false, false>(out.next, ans.next, std::min(out.available(), ans.available()));
    length = cut_after_blank(out.next, same);
    if (length == 0) {
      // Look again only past the bytes just compared, which keeps odd
      // input from costing squares, and further after every miss in a
      // row: files that differ in spacing differ all along.
      next_try_ = out.offset() + static_cast<off_t>(same) + miss_distance_;
      miss_distance_ = std::min<off_t>(2 * miss_distance_, longest_miss_distance);
      return Found::none;
    }
    miss_distance_ = 1;
    begin = out.next;
    out.next += length;
    ans.next += length;
    return only_integer_bytes(begin, length) ? Found::passed : Found::stuck;
  }

 private:
  static std::size_t cut_after_blank(const unsigned char* p, std::size_t length) {
    constexpr std::size_t longest_look = 64;
    for (std::size_t i = length; i > 0 && length - i < longest_look; --i)
      if (is_blank(p[i - 1])) return i;
    return 0;
  }

  // Sixteen bytes at a time: this check runs over every shared byte.
  static bool only_integer_bytes(const unsigned char* p, std::size_t length) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= length; i += sizeof(Bytes)) {
      Bytes c;
      std::memcpy(&c, p + i, sizeof c);
      auto integer_byte = (c - '0' < 10) | (c - '\t' < 5) | (c == ' ') | (c == '+') | (c == '-');
      std::uint64_t lanes[2];
      std::memcpy(lanes, &integer_byte, sizeof lanes);
      if ((lanes[0] & lanes[1]) != ~std::uint64_t{0}) return false;
    }
    for (; i < length; ++i)
      if (!is_blank(p[i]) && !is_digit(p[i]) && p[i] != '+' && p[i] != '-') return false;
    return true;
  }

  static constexpr off_t longest_miss_distance = 1 << 20;
  off_t next_try_ = 0;
  off_t miss_distance_ = 1;
};

// The last value stored from output bytes that a shared stretch passed over,
// or `held` unchanged if they hold no digit.
void hold_last_value(const Reader& out, const unsigned char* begin, std::size_t length, Held& held) {
  const unsigned char* end = begin + length;
  while (end > begin && !is_digit(end[-1])) --end;
  if (end == begin) return;
  const unsigned char* start = end;
  while (start > begin && is_digit(start[-1])) --start;
  bool negative = start > begin && start[-1] == '-';
  while (start < end && *start == '0') ++start;
  std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(end - start), head_digits);
  Integer value{};
  std::memcpy(value.digits, start, count);
  value.negative = negative && count > 0;
  value.more = static_cast<std::size_t>(end - start) > head_digits;
  off_t start_offset = out.stop_offset - static_cast<off_t>(out.stop - start);
  held = {value, start_offset + static_cast<off_t>(head_digits),
          static_cast<off_t>(end - start) - static_cast<off_t>(head_digits)};
}

}  // namespace

Verdict lines_integers(Reader& out, Reader& ans) {
  SharedStretches shared;
  for (;;) {
    const unsigned char* begin;
    std::size_t length;
    if (shared.pass(out, ans, begin, length) == SharedStretches::Found::stuck) return Verdict::wrong;
    Integer o = minus_one;
    Integer a = minus_one;
    Read from_out = read_integer(out, o);
    Read from_ans = read_integer(ans, a);
    if (!same_values(o, out, a, ans) || from_out == Read::stuck || from_ans == Read::stuck) return Verdict::wrong;
    if (out.at_end && ans.at_end) return right_unless_failed(out, ans);
  }
}

Verdict line_integers(Reader& out, Reader& ans) {
  Held held{minus_one, 0, 0};
  SharedStretches shared;
  for (;;) {
    const unsigned char* begin;
    std::size_t length;
    switch (shared.pass(out, ans, begin, length)) {
      case SharedStretches::Found::stuck:
        return Verdict::wrong;
      case SharedStretches::Found::passed:
        hold_last_value(out, begin, length, held);
        break;
      case SharedStretches::Found::none:
        break;
    }
    Integer o;
    Integer a;
    Read from_out = read_integer(out, o);
    Read from_ans = read_integer(ans, a);
    bool same = true;
    if (from_out == Read::stored && from_ans == Read::stored) {
      off_t tail_offset = out.offset();
      same = same_values(o, out, a, ans);
      held = {o, tail_offset, out.offset() - tail_offset};
    } else if (from_out == Read::stored) {
      same = same_as_held(o, out, held, out);
    } else if (from_ans == Read::stored) {
      same = same_as_held(a, ans, held, out);
    }
    if (!same || from_out == Read::stuck || from_ans == Read::stuck) return Verdict::wrong;
    if (out.at_end && ans.at_end) return right_unless_failed(out, ans);
  }
}

Verdict one_integer(Reader& out, Reader& ans) {
  Integer o = minus_one;
  Integer a = minus_one;
  read_integer(out, o);
  read_integer(ans, a);
  return same_values(o, out, a, ans) ? right_unless_failed(out, ans) : Verdict::wrong;
}
