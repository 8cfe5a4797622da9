/*
 * Collects a token piece by piece into a fixed head and a sliding window of last bytes, so the
 * storage stays the same however long the token grows, and builds the short form for messages from
 * those two.
 */
#include "token.h"

#include <algorithm>
#include <cstring>

void Token::append(const unsigned char* begin, const unsigned char* end) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (length_ < kHeadBytes) {
    const std::size_t to_head = std::min(n, kHeadBytes - static_cast<std::size_t>(length_));
    std::memcpy(head_ + length_, begin, to_head);
    length_ += to_head;
    begin += to_head;
    n -= to_head;
  }
  if (n == 0) return;
  // The first bytes past the head: until now the last bytes were in the head.
  if (length_ == kHeadBytes) std::memcpy(tail_, head_ + kHeadBytes - kTailBytes, kTailBytes);
  length_ += n;
  if (n >= kTailBytes) {
    std::memcpy(tail_, end - kTailBytes, kTailBytes);
  } else {
    // The kept bytes move left over themselves, hence memmove: with n = 5, 26 old bytes stay and 5
    // new ones fill the end.
    std::memmove(tail_, tail_ + n, kTailBytes - n);
    std::memcpy(tail_ + kTailBytes - n, begin, n);
  }
}

std::string Token::shown() const {
  if (length_ <= 64) return visible(head());
  const std::string_view last =
      length_ <= kHeadBytes ? head().substr(head().size() - kTailBytes) : std::string_view(tail_, kTailBytes);
  return visible(head().substr(0, 30)) + "..." + visible(last);
}
