// The hash of a text that a map records of its source and of its machine
// text: FNV-1a of 64 bits, fed in pieces as the text is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A hash's value as 16 lowercase hexadecimal digits.
inline std::string content_hash_text(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15, shift = 0; i >= 0; --i, shift += 4) text[i] = kDigits[(value >> shift) & 15];
  return text;
}

class ContentHash {
 public:
  void add(std::string_view bytes) {
    for (const unsigned char c : bytes) value_ = (value_ ^ c) * kPrime;
  }
  // The 64 bits, for a set of hashes.
  std::uint64_t value() const { return value_; }
  // 16 lowercase hexadecimal digits.
  std::string text() const { return content_hash_text(value_); }

 private:
  static constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t value_ = 14695981039346656037ULL;
};

// Whether `text` is as ContentHash::text() writes a hash.
inline bool is_content_hash(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

inline std::uint64_t content_hash_value(std::string_view bytes) {
  ContentHash h;
  h.add(bytes);
  return h.value();
}

inline std::string content_hash(std::string_view bytes) { return content_hash_text(content_hash_value(bytes)); }
