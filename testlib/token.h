// A token as the library keeps it: its length, and of its bytes only those that
// a message can ever show, the first kHeadBytes and the last kTailBytes. A
// verdict message is at most 1023 bytes, so the head holds every byte of a
// token that can appear in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shown_bytes.h"

class Token {
 public:
  static constexpr std::size_t kHeadBytes = 1024;
  static constexpr std::size_t kTailBytes = 31;

  void clear() { length_ = 0; }
  void append(const unsigned char* begin, const unsigned char* end);

  std::uint64_t length() const { return length_; }
  // The whole token when it is at most kHeadBytes long, else its first kHeadBytes.
  std::string_view head() const {
    return {head_, length_ < kHeadBytes ? static_cast<std::size_t>(length_) : kHeadBytes};
  }
  bool operator==(std::string_view text) const { return length_ == text.size() && head() == text; }
  // The token as messages show it: whole up to 64 bytes, else its first 30
  // bytes, "..." and its last 31; control bytes as visible() shows them.
  std::string shown() const;

 private:
  std::uint64_t length_ = 0;
  char head_[kHeadBytes + 1];
  // Only kept once the token has outgrown the head; before that its last
  // bytes are in the head.
  char tail_[kTailBytes];
};
