/*
 * Turns any bytes into one line of printable ASCII, a byte at a time; a backslash is doubled so
 * that an escape cannot be mistaken for the same characters in the input.
 */
#include "escaped_text.h"

#include <cstdio>

std::string escaped(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A blank before a line end is the one a reader cannot see.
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
      char hex[8];
      // The unsigned byte keeps this at two digits: 0xff gives \xff.
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}
