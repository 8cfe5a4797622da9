#include <algorithm>

#include "byte_scan.h"
#include "rules.h"

namespace {

using bytes::is_high;

// A selection that meets the end of its file, a line feed where the rule stops
// at one, or a byte 0x80 to 0xFF where the rule stops at one, yields this mark.
constexpr int end_mark = '\n';

bool is_visible(int c) { return static_cast<unsigned>(c - 0x21) < 0x5E; }

// The four selections: each takes bytes until one that its rule does not pass over.
int next_visible(Reader& r) {
  int c;
  while ((c = r.get()) >= 0 && !is_visible(c)) {
  }
  return c < 0 ? end_mark : c;
}

int next_visible_in_line(Reader& r) {
  int c;
  while ((c = r.get()) >= 0 && c != '\n' && !is_visible(c)) {
  }
  return c < 0 ? end_mark : c;
}

int next_non_line_feed(Reader& r) {
  int c;
  while ((c = r.get()) == '\n') {
  }
  return c < 0 || is_high(c) ? end_mark : c;
}

int next_byte(Reader& r) {
  int c = r.get();
  return c < 0 || is_high(c) ? end_mark : c;
}

// Within a run of equal bytes that holds none of the bytes the rule stops at,
// both files select the same characters at the same places, so such a run is
// passed over in both at once.
template <bool stop_at_line_feed, bool stop_at_high>
void skip_common_run(Reader& out, Reader& ans) {
  while ((out.next < out.stop || out.refill()) && (ans.next < ans.stop || ans.refill())) {
    std::size_t n = std::min(out.available(), ans.available());
    std::size_t run = bytes::common_run<stop_at_line_feed, stop_at_high>(out.next, ans.next, n);
    out.next += run;
    ans.next += run;
    if (run < n) return;
  }
}

// The text rules' step loop. The bulk of equal input goes through
// skip_common_run; the selection takes over where the files part or stop.
template <int (*select)(Reader&), bool stop_at_line_feed, bool stop_at_high>
RuleVerdict compare_characters(Reader& out, Reader& ans) {
  for (;;) {
    skip_common_run<stop_at_line_feed, stop_at_high>(out, ans);
    int from_out = out.at_end ? end_mark : select(out);
    int from_ans = ans.at_end ? end_mark : select(ans);
    if (from_out != from_ans) return RuleVerdict::wrong;
    if (from_out == end_mark) return right_unless_failed(out, ans);
  }
}

}  // namespace

RuleVerdict lines_text_nowhite(Reader& out, Reader& ans) {
  return compare_characters<next_visible, false, false>(out, ans);
}

RuleVerdict line_text_nowhite(Reader& out, Reader& ans) {
  return compare_characters<next_visible_in_line, true, false>(out, ans);
}

RuleVerdict lines_text_exact(Reader& out, Reader& ans) {
  return compare_characters<next_non_line_feed, false, true>(out, ans);
}

RuleVerdict line_text_exact(Reader& out, Reader& ans) { return compare_characters<next_byte, true, true>(out, ans); }
