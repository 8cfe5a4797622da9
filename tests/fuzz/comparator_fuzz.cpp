// Runs the seven fast rules and their literal model on one pair of files and
// aborts where their verdicts part. Input layout: the first byte picks the
// reader's buffer capacity; the rest is the output, a byte 0xFF, the answer
// (without a 0xFF the answer is empty). Where an integer may leave the 32-bit
// range the model wraps it, so the integer rules then run unchecked, still
// under the sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "rule_pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::size_t capacities[] = {1, 2, 3, 5, 8, 64, 4096, Reader::default_capacity};
  std::size_t capacity = capacities[data[0] % std::size(capacities)];
  std::string_view files(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t split = files.find('\xFF');
  std::string_view out = files.substr(0, split);
  std::string_view ans = split == std::string_view::npos ? std::string_view() : files.substr(split + 1);
  bool wide = has_wide_integer(out) || has_wide_integer(ans);
  for (const RulePair& rule : rule_pairs) {
    bool fast = fast_verdict(rule, out, ans, capacity);
    if (rule.on_integers && wide) continue;
    if (fast != literal_verdict(rule, out, ans)) {
      std::fprintf(stderr, "%s: fast rule says %s, literal model disagrees\n", rule.name, fast ? "right" : "wrong");
      std::abort();
    }
  }
  return 0;
}
