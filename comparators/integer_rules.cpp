#include "integer_values.h"
#include "rules.h"
#include "shared_stretches.h"

namespace {

// The step loop of the rules over all integers: one "%d" read from each file
// a step, until both files have met their end. The values must agree and
// neither file may be stuck. A read that stores nothing leaves -1 when
// `reset_each_step`, else the value before it.
Verdict compare_integers(Reader& out, Reader& ans, bool reset_each_step) {
  HeldValue held = held_minus_one;
  SharedStretches shared;
  for (;;) {
    if (!shared.pass(out, ans, held)) return Verdict::wrong;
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
