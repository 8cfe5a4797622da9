/*
 * Turns raw bytes into text for people, with one function per kind of output. They differ in which
 * bytes they replace and whether the result can be read back: visible loses the byte, while
 * one_line_escaped doubles backslashes so that its escapes stay unambiguous. Bytes are widened
 * through unsigned char before any comparison, since a plain char may be negative from 0x80 up.
 */
#include "shown_bytes.h"

namespace {

void append_hex_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

// The byte as it stands in a C string literal; empty when it is not printable.
std::string c_literal_byte(std::int32_t value) {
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
  // Tested on the full 32-bit value, before the cast to char, so a cell of 360 is refused and not
  // shown as 'h'.
  if (value < 32 || value > 126) return {};
  return std::string(1, static_cast<char>(value));
}

}  // namespace

std::string visible(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (is_control_byte(static_cast<unsigned char>(c))) c = '.';
  return shown;
}

std::string escaped_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (!is_escaped_control(c))
      out += byte;
    else if (c == 0)
      out += "\\0";
    else
      append_hex_escape(out, c);
  }
  return out;
}

std::string ascii_escaped(std::string_view text) {
  std::string out;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    // A backslash passes unchanged, so a literal "\x41" in the text looks the same as an escape.
    if (c >= 0x20 && c < 0x7f)
      out += byte;
    else
      append_hex_escape(out, c);
  }
  return out;
}

std::string one_line_escaped(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Only the last blank of a run counts: "a", two blanks and a line feed give "a \x20\n".
    const bool before_end = i + 1 == bytes.size() || bytes[i + 1] == '\n' || bytes[i + 1] == '\r';
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (c < 32 || c > 126 || (c == ' ' && before_end)) {
      append_hex_escape(text, c);
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

std::string quoted_cell_text(const std::int32_t* values, std::size_t count) {
  std::size_t end = count;
  while (end > 0 && values[end - 1] == 0) --end;
  if (end == 0) return {};
  std::string text = "\"";
  for (std::size_t i = 0; i < end; ++i) {
    const std::string byte = c_literal_byte(values[i]);
    // A zero left inside the text ends up here: 104 105 0 0 gives "hi" in quotes, but 104 0 105
    // gives an empty result.
    if (byte.empty()) return {};
    text += byte;
  }
  return text + "\"";
}
