// The verdict handler of in-process checks, built on exceptions.
#include "in_process_check.h"

#include <utility>

namespace {

struct InProcessVerdict {
  Verdict verdict;
};

[[noreturn]] void throw_verdict(const Verdict& verdict) { throw InProcessVerdict{verdict}; }

}  // namespace

std::optional<Verdict> verdict_raised_by(const std::function<void()>& body) {
  set_verdict_handler(throw_verdict);
  try {
    body();
  } catch (InProcessVerdict& raised) {
    return std::move(raised.verdict);
  }
  return std::nullopt;
}
