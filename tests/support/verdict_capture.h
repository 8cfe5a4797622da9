// In-process tests replace the library's exit with an exception carrying the
// verdict, so one test binary can raise many verdicts.
#pragma once

#include <string>

#include "testlib.h"

struct VerdictRaised {
  Verdict verdict;
};

inline void throw_verdict(const Verdict& verdict) { throw VerdictRaised{verdict}; }

// Runs `body` and returns the verdict it raised; fails the test if it raised none.
template <typename Body>
Verdict verdict_of(Body body) {
  set_verdict_handler(throw_verdict);
  try {
    body();
  } catch (const VerdictRaised& raised) {
    return raised.verdict;
  }
  return Verdict{_ok, "<no verdict raised>", {}};
}
