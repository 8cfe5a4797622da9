#pragma once

#include <sys/types.h>

#include "integer_values.h"
#include "reader.h"

// The integer rules' fast path. Where both files go on with the same bytes,
// their reads give the same values in lock-step, so that stretch is passed
// over without parsing it. It is cut just after a blank, where both files
// stand between two integers. A byte in it that can begin no integer means
// Wrong: every read that reaches such a byte, whatever came before it, leaves
// its file stuck there.
class SharedStretches {
 public:
  // Passes over the stretch that both files share from here, if there is one
  // worth passing; `held` becomes the last value stored in it. False when the
  // stretch holds a byte that can begin no integer.
  bool pass(Reader& out, Reader& ans, HeldValue& held) {
    return out.offset() < next_try_ || pass_from_here(out, ans, held);
  }

  // The output offset from which the next call looks for a stretch again.
  off_t next_try() const { return next_try_; }

 private:
  bool pass_from_here(Reader& out, Reader& ans, HeldValue& held);

  off_t next_try_ = 0;
  off_t miss_distance_ = 1;
};
