/*
 * Recovers the last integer of bytes already passed over by scanning back from their end, so
 * earlier values need no parsing.
 */
#include "integer_values.h"

#include <algorithm>
#include <cstring>

#include "byte_scan.h"

void hold_last_value(const Reader& out, const unsigned char* begin, std::size_t length, HeldValue& held) {
  using bytes::is_digit;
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
  // "-0" has no digits left once its zeros are stripped, so it must equal plain 0.
  value.negative = negative && count > 0;
  value.more = static_cast<std::size_t>(end - start) > head_digits;
  off_t start_offset = out.stop_offset - static_cast<off_t>(out.stop - start);
  // A 3-digit value gets tail_length -13, which goes unused because its `more` is false.
  held = {value, start_offset + static_cast<off_t>(head_digits),
          static_cast<off_t>(end - start) - static_cast<off_t>(head_digits)};
}
