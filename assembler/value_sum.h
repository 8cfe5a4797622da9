// The one sum of a value's terms, for the parser's constants and the layout's
// resolved values alike: the numbers, then plus or minus each named term.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembly.h"

// What a sum does after a name that has no value where it is used.
enum class OnNameWithoutValue {
  Stop,  // the first is enough: the rest may be fine once it is defined
  GoOn,  // every such name is reported
};

// `extra` is added to the numbers (a return address's own instruction number);
// name_value(use) gives a name's value, or reports why it has none and gives
// nullopt. A sum outside 32 bits is reported at the value.
template <typename NameValue>
std::optional<std::int32_t> sum_of(const Value& v, std::int64_t extra, const std::vector<NameUse>& uses,
                                   OnNameWithoutValue on_missing, NameValue name_value, Diagnostics& diagnostics) {
  std::int64_t sum = v.constant + extra;
  // Most values are a number alone: they take the short way.
  if (v.name_count == 0 && sum >= INT32_MIN && sum <= INT32_MAX) return static_cast<std::int32_t>(sum);
  bool named = true;
  for (std::uint32_t k = 0; k < v.name_count; ++k) {
    const NameUse& use = uses[v.first_name + k];
    const std::optional<std::int64_t> value = name_value(use);
    if (!value) {
      named = false;
      if (on_missing == OnNameWithoutValue::Stop) break;
      continue;
    }
    sum += use.negative ? -*value : *value;
    if (sum > kSumLimit || sum < -kSumLimit) break;  // outside 32 bits whatever follows
  }
  if (!named) return std::nullopt;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    diagnostics.error(v.at, "value " + std::to_string(sum) + " is outside 32 bits (-2147483648 to 2147483647)");
    return std::nullopt;
  }
  return static_cast<std::int32_t>(sum);
}
