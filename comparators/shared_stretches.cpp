#include "shared_stretches.h"

#include <algorithm>
#include <cstddef>

#include "byte_scan.h"

namespace {

using bytes::is_c_space;
using bytes::is_digit;

constexpr off_t longest_miss_distance = 1 << 20;
// A shared stretch at least this long saves enough parsing to pay for
// looking again at the very next step.
constexpr std::size_t worth_looking_on_at = 256;

std::size_t cut_after_blank(const unsigned char* p, std::size_t length) {
  constexpr std::size_t longest_look = 64;
  for (std::size_t i = length; i > 0 && length - i < longest_look; --i)
    if (is_c_space(p[i - 1])) return i;
  return 0;
}

// The bytes a run of "%d" reads passes over or stores: C spaces, digits and signs.
bool is_integer_byte(int c) { return is_c_space(c) || is_digit(c) || c == '+' || c == '-'; }

bytes::Flags integer_byte_flags(bytes::Lanes v) {
  return bytes::c_space_flags(v) | bytes::digit_flags(v) | (v == '+') | (v == '-');
}

}  // namespace

bool SharedStretches::pass_from_here(Reader& out, Reader& ans, HeldValue& held) {
  // Filling an empty buffer is no read ahead of the rule: every step reads both files.
  if ((out.next == out.stop && !out.refill()) || (ans.next == ans.stop && !ans.refill())) return true;
  const std::size_t same =
      bytes::common_run<false, false>(out.next, ans.next, std::min(out.available(), ans.available()));
  const std::size_t length = cut_after_blank(out.next, same);
  if (length < worth_looking_on_at) {
    // Look again only past the bytes just compared, which keeps odd input
    // from costing squares, and further after every short stretch in a row:
    // files that differ in spacing differ all along, and share at most an
    // integer or a blank here and there.
    next_try_ = out.offset() + static_cast<off_t>(same) + miss_distance_;
    miss_distance_ = std::min<off_t>(2 * miss_distance_, longest_miss_distance);
    if (length == 0) return true;
  } else {
    miss_distance_ = 1;
  }
  const unsigned char* begin = out.next;
  out.next += length;
  ans.next += length;
  if (!bytes::all_in_set<integer_byte_flags, is_integer_byte>(begin, length)) return false;
  hold_last_value(out, begin, length, held);
  return true;
}
