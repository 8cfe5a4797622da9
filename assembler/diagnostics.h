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
  struct Part {
    Position at;
    std::string_view severity;
    std::string message;
  };
  // A diagnostic and the notes that belong to it.
  struct Entry {
    std::vector<Part> parts;
  };
  // Where each line that a diagnostic shows begins: one pass over the source.
  std::vector<std::pair<std::uint32_t, std::size_t>> shown_line_starts() const;
  void format(const Part& part, std::size_t line_start, std::string& text) const;

  std::string file_name_;
  std::string_view source_;
  std::vector<Entry> entries_;
  int errors_ = 0;
  bool dropped_ = false;
};

// Source text as messages show it: a long text is cut to its first 61 bytes
// and "..."; quoted() puts it, abridged, between single quotes.
std::string abridged(std::string_view text);
std::string quoted(std::string_view text);
