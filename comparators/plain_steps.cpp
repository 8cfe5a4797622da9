#include "plain_steps.h"

#include <cstddef>

#include "byte_scan.h"

namespace {

using bytes::lane_count;
using bytes::lanes_from;
using bytes::leading_lanes;
using bytes::window_bytes;

// A plain value as a read takes it: its first significant digit, and its
// shape: twice the number of significant digits (0 for the value 0, fewer
// than 16), plus 1 if it is negative. Two values are equal when their shapes
// and significant digits are.
struct PlainValue {
  const unsigned char* digits;
  unsigned shape;
};

// The bytes a cursor may look at from a window's start: the window, and the
// sixteen bytes compared from a value's first significant digit, which lies
// in the window.
constexpr std::size_t window_reach = window_bytes + lane_count;

// Reads plain values from one buffer. The classes of the window of bytes from
// `base_` (C spaces, signs, digits) are found a vector at a time and kept as
// masks; a read measures its runs on them without touching the bytes, so
// that the next read waits only on a few bit operations. A read that runs
// past the window moves the window to where that read starts.
class PlainCursor {
 public:
  // Windows may start up to `last_window`, at most window_reach before the buffer's end.
  PlainCursor(const unsigned char* next, const unsigned char* last_window) : base_(next), last_window_(last_window) {
    classify();
  }

  // Where the next read starts.
  const unsigned char* position() const { return base_ + at_; }

  // Takes the next value if the read from here takes a plain one.
  bool read(PlainValue& value) {
    if (read_in_window(value)) return true;
    if (at_ == 0 || position() > last_window_) return false;
    base_ += at_;
    at_ = 0;
    classify();
    return read_in_window(value);
  }

 private:
  void classify() {
    spaces_ = bytes::window_mask<bytes::c_space_flags>(base_);
    signs_ = bytes::window_mask<bytes::sign_flags>(base_);
    digits_ = bytes::window_mask<bytes::digit_flags>(base_);
  }

  bool read_in_window(PlainValue& value) {
    const unsigned sign_at = at_ + leading_lanes(lanes_from(spaces_, at_));
    if (sign_at >= window_bytes) return false;
    const unsigned first = sign_at + static_cast<unsigned>(lanes_from(signs_, sign_at) & 1);
    if (first >= window_bytes) return false;
    const unsigned length = leading_lanes(lanes_from(digits_, first));
    if (length == 0 || length >= lane_count || first + length >= window_bytes) return false;
    const unsigned char* const digits = base_ + first;
    // Leading zeros are rare; only a value that has one counts them.
    const unsigned zeros = *digits == '0' ? bytes::leading_flagged(bytes::load_lanes(digits) == '0') : 0;
    const unsigned count = length - zeros;
    value = {digits + zeros, 2 * count + (base_[sign_at] == '-' && count > 0)};
    at_ = first + length;
    return true;
  }

  const unsigned char* base_;
  const unsigned char* const last_window_;
  unsigned at_ = 0;
  std::uint64_t spaces_;
  std::uint64_t signs_;
  std::uint64_t digits_;
};

// The same shape and significant digits: the lanes that agree from the first
// significant digits on reach past the last of them.
bool same_plain(const PlainValue& o, const PlainValue& a) {
  const bytes::Flags agree = bytes::load_lanes(o.digits) == bytes::load_lanes(a.digits);
  return o.shape == a.shape && 2 * bytes::leading_flagged(agree) >= o.shape - (o.shape & 1);
}

}  // namespace

bool plain_steps(Reader& out, Reader& ans, HeldValue& held, off_t until) {
  const off_t ahead = until - out.offset();
  if (ahead <= 0 || out.available() < window_reach || ans.available() < window_reach) return true;
  const unsigned char* const out_until =
      static_cast<std::size_t>(ahead) < out.available() ? out.next + ahead : out.stop;
  const unsigned char* const begin = out.next;
  PlainCursor o(out.next, out.stop - window_reach);
  PlainCursor a(ans.next, ans.stop - window_reach);
  bool same = true;
  for (;;) {
    const unsigned char* const o_step = o.position();
    const unsigned char* const a_step = a.position();
    PlainValue from_out;
    PlainValue from_ans;
    if (o_step >= out_until || !o.read(from_out) || !a.read(from_ans)) {
      out.next = o_step;
      ans.next = a_step;
      break;
    }
    if (!(same = same_plain(from_out, from_ans))) break;
  }
  if (out.next != begin) hold_last_value(out, begin, static_cast<std::size_t>(out.next - begin), held);
  return same;
}
