/*
 * Cuts the source into tokens with one cursor: next and next_on_line first pass over blanks and
 * comments, then read_token takes everything up to the next separator outside quotes. No token
 * holds a line feed, so skip_space alone counts lines while moving forward, and mark and reset
 * must carry the line number and line start along with the cursor.
 */
#include "lexer.h"

#include <array>

namespace {

// What a byte is to the lexer: most bytes only continue a token.
enum ByteKind : unsigned char { kTokenByte, kBlank, kLineFeed, kComment, kQuote };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  kinds[' '] = kinds['\t'] = kinds['\r'] = kBlank;
  kinds['\n'] = kLineFeed;
  kinds[';'] = kComment;
  kinds['"'] = kinds['\''] = kQuote;
  return kinds;
}();

// Without the cast, a byte from 0x80 up could be a negative index where char is signed.
ByteKind kind_of(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

}  // namespace

bool Lexer::skip_space(bool across_lines) {
  while (pos_ < source_.size()) {
    switch (kind_of(source_[pos_])) {
      case kLineFeed:
        // The line feed stays unread, so further calls of next_on_line keep returning false until
        // next crosses it.
        if (!across_lines) return false;
        ++pos_;
        ++line_;
        line_start_ = pos_;
        break;
      case kComment: {
        const std::size_t end = source_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? source_.size() : end;
        break;
      }
      case kBlank:
        ++pos_;
        break;
      default:
        return true;
    }
  }
  return false;
}

void Lexer::read_token(SourceToken& token) {
  const std::size_t start = pos_;
  for (ByteKind kind; pos_ < source_.size() && ((kind = kind_of(source_[pos_])) == kTokenByte || kind == kQuote);) {
    const char quote = source_[pos_++];
    if (kind != kQuote) continue;
    // A backslash takes the following byte with it, so the \" in "a\"b" does not end the quoted
    // part.
    while (pos_ < source_.size() && source_[pos_] != quote && source_[pos_] != '\n')
      pos_ += source_[pos_] == '\\' && pos_ + 1 < source_.size() && source_[pos_ + 1] != '\n' ? 2 : 1;
    if (pos_ < source_.size() && source_[pos_] == quote) ++pos_;
  }
  token.text = source_.substr(start, pos_ - start);
  token.at = {line_, static_cast<std::uint32_t>(start - line_start_ + 1)};
}

bool Lexer::next(SourceToken& token) {
  if (!skip_space(true)) return false;
  read_token(token);
  return true;
}

bool Lexer::next_on_line(SourceToken& token) {
  if (!skip_space(false)) return false;
  read_token(token);
  return true;
}

void Lexer::skip_line() {
  const std::size_t end = source_.find('\n', pos_);
  pos_ = end == std::string_view::npos ? source_.size() : end;
}
