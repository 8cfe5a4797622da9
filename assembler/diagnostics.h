// Diagnostics in the compilers' form: "file:line:column: severity: message",
// then the source line and a caret under the column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 1-based line and byte column; line 0 stands for the whole file.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

inline bool operator<(Position a, Position b) { return a.line != b.line ? a.line < b.line : a.column < b.column; }

class Diagnostics {
 public:
  // Errors beyond this many are not reported; the assembly stops.
  static constexpr int kMaxErrors = 50;
  // Of a longer source line, only this many bytes around the column are shown.
  static constexpr std::size_t kShownBytes = 512;

  Diagnostics(std::string file_name, std::string_view source);

  void error(Position at, std::string_view message);
  // A note belongs to the diagnostic before it and is shown after it.
  void note(Position at, std::string_view message);
  void warning(Position at, std::string_view message);

  // Says, at the end of the text, that errors beyond the cap went unreported.
  void mark_cut() { dropped_ = true; }

  int errors() const { return errors_; }
  bool full() const { return errors_ >= kMaxErrors; }
  bool empty() const { return entries_.empty(); }
  // Every diagnostic in source order, a note after the diagnostic it belongs to.
  std::string text() const;

 private:
  struct Entry {
    Position at;
    std::string text;
  };
  void add(Position at, std::string_view severity, std::string_view message, bool to_last);
  std::string_view line_text(std::uint32_t line) const;

  std::string file_name_;
  std::string_view source_;
  std::vector<std::size_t> line_starts_;
  std::vector<Entry> entries_;
  int errors_ = 0;
  bool dropped_ = false;
};

// `text` between single quotes, as messages show source text.
std::string quoted(std::string_view text);
