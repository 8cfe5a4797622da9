/*
 * Builds a JSON object as text, member by member: each adder calls name() for the brace or comma
 * and the key, appends its value and returns the object, so calls can be chained. A text value is
 * tested as UTF-8 first, which decides between a quoted string and a base64 object.
 */
#include "json_lines.h"

#include <cstdio>

namespace taskcheck {

namespace {

// The length of the UTF-8 sequence that starts at `i`, or 0 when none does:
// overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could start only overlong forms.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be the surrogate U+D800.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end is refused before its missing
  // bytes are read.
  if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0, n; i < s.size(); i += n)
    if ((n = utf8_length(s, i)) == 0) return false;
  return true;
}

std::string quoted(std::string_view utf8) {
  std::string text = "\"";
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += ch;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      text += escape;
    } else {
      text += ch;
    }
  }
  return text + "\"";
}

std::string base64(std::string_view bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes give n + 1 letters, then padding: "A" (0x41) makes the group 0x410000, whose first
    // two sextets are both 16, so "QQ==".
    for (std::size_t k = 0; k < 4; ++k) text += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

}  // namespace

std::string json_value(std::string_view bytes) {
  return is_utf8(bytes) ? quoted(bytes) : "{\"base64\":\"" + base64(bytes) + "\"}";
}

void JsonObject::name(std::string_view name) {
  members_ += members_.empty() ? "{" : ",";
  // The key is quoted without a UTF-8 test, so callers must pass valid UTF-8; a repeated name is
  // not noticed.
  members_ += quoted(name) + ":";
}

JsonObject& JsonObject::text(std::string_view name, std::string_view bytes) {
  this->name(name);
  members_ += json_value(bytes);
  return *this;
}

JsonObject& JsonObject::number(std::string_view name, std::int64_t value) {
  this->name(name);
  members_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::flag(std::string_view name, bool value) {
  this->name(name);
  members_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::object(std::string_view name, const JsonObject& value) {
  this->name(name);
  // The nested object is copied as text here: members added to it later do not appear.
  members_ += value.str();
  return *this;
}

}  // namespace taskcheck
