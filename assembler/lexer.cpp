#include "lexer.h"

bool Lexer::skip_space(bool across_lines) {
  while (pos_ < source_.size()) {
    const char c = source_[pos_];
    if (c == '\n') {
      if (!across_lines) return false;
      ++pos_;
      ++line_;
      line_start_ = pos_;
    } else if (c == ';') {
      const std::size_t end = source_.find('\n', pos_);
      pos_ = end == std::string_view::npos ? source_.size() : end;
    } else if (is_blank(c)) {
      ++pos_;
    } else {
      return true;
    }
  }
  return false;
}

void Lexer::read_token(Token& token) {
  const std::size_t start = pos_;
  while (pos_ < source_.size() && !is_blank(source_[pos_]) && source_[pos_] != ';') {
    const char quote = source_[pos_++];
    if (quote != '"' && quote != '\'') continue;
    while (pos_ < source_.size() && source_[pos_] != quote && source_[pos_] != '\n')
      pos_ += source_[pos_] == '\\' && pos_ + 1 < source_.size() && source_[pos_ + 1] != '\n' ? 2 : 1;
    if (pos_ < source_.size() && source_[pos_] == quote) ++pos_;
  }
  token.text = source_.substr(start, pos_ - start);
  token.at = {line_, static_cast<std::uint32_t>(start - line_start_ + 1)};
}

bool Lexer::next(Token& token) {
  if (!skip_space(true)) return false;
  read_token(token);
  return true;
}

bool Lexer::next_on_line(Token& token) {
  if (!skip_space(false)) return false;
  read_token(token);
  return true;
}

void Lexer::skip_line() {
  const std::size_t end = source_.find('\n', pos_);
  pos_ = end == std::string_view::npos ? source_.size() : end;
}
