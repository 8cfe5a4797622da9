// The hash of a text that a map records of its source and of its machine
// text: FNV-1a of 64 bits, fed in pieces as the text is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ContentHash {
 public:
  void add(std::string_view bytes) {
    for (const unsigned char c : bytes) value_ = (value_ ^ c) * kPrime;
  }
  // 16 lowercase hexadecimal digits.
  std::string text() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4) text[i] = kDigits[(value_ >> shift) & 15];
    return text;
  }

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

inline std::string content_hash(std::string_view bytes) {
  ContentHash h;
  h.add(bytes);
  return h.text();
}
