#include "byte_text.h"

namespace {

// The byte as it stands in a quoted text; empty when it is not printable.
std::string shown_byte(std::int32_t value) {
  switch (value) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
  }
  if (value < 32 || value > 126) return {};
  return std::string(1, static_cast<char>(value));
}

}  // namespace

std::string text_of_bytes(const std::int32_t* values, std::size_t count) {
  std::size_t end = count;
  while (end > 0 && values[end - 1] == 0) --end;
  if (end == 0) return {};
  std::string text = "\"";
  for (std::size_t i = 0; i < end; ++i) {
    const std::string byte = shown_byte(values[i]);
    if (byte.empty()) return {};
    text += byte;
  }
  return text + "\"";
}
