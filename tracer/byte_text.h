// Values that are bytes, shown as the text they spell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Cells that hold printable bytes (32 to 126, tab, line feed, carriage
// return), maybe followed by zeros, as a quoted text with C's escapes:
// 104 105 10 0 is "hi\n". Empty when the cells spell no such text.
std::string text_of_bytes(const std::int32_t* values, std::size_t count);
