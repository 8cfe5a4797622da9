// Splits a source into tokens. Blanks are the machine text's four (space,
// tab, line feed, carriage return); ";" starts a comment that runs to the
// end of the line; a quoted part ("..." or '...') belongs to its token with
// any blanks and ";" inside it, and ends at the end of its line at the latest.
#pragma once

#include <cstddef>
#include <string_view>

#include "diagnostics.h"

struct SourceToken {
  std::string_view text;
  Position at;
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}

  // The next token on any line; false at the end of the source.
  bool next(SourceToken& token);
  // The next token if it stands on the line of the last one.
  bool next_on_line(SourceToken& token);
  // Passes over the rest of the line of the last token.
  void skip_line();

  // Where the lexer stands, to go back to.
  struct Mark {
    std::size_t pos;
    std::uint32_t line;
    std::size_t line_start;
  };
  Mark mark() const { return {pos_, line_, line_start_}; }
  void reset(Mark m) { pos_ = m.pos, line_ = m.line, line_start_ = m.line_start; }

  // The position of the byte at `offset` of the token.
  Position position_in(const SourceToken& token, std::size_t offset) const {
    return {token.at.line, token.at.column + static_cast<std::uint32_t>(offset)};
  }

 private:
  // Passes over blanks and comments, line feeds too when `across_lines`; true
  // when a token starts at the cursor.
  bool skip_space(bool across_lines);
  void read_token(SourceToken& token);

  std::string_view source_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;
};
