#include "diagnostics.h"

#include <algorithm>
#include <cstring>

Diagnostics::Diagnostics(std::string file_name, std::string_view source)
    : file_name_(std::move(file_name)), source_(source) {
  line_starts_.push_back(0);
  for (const char* p = source.data(), *end = p + source.size();;) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    ++p;
    line_starts_.push_back(static_cast<std::size_t>(p - source.data()));
  }
}

std::string_view Diagnostics::line_text(std::uint32_t line) const {
  const std::size_t start = line_starts_[line - 1];
  std::size_t end = line < line_starts_.size() ? line_starts_[line] - 1 : source_.size();
  if (end > start && source_[end - 1] == '\r') --end;
  return source_.substr(start, end - start);
}

void Diagnostics::add(Position at, std::string_view severity, std::string_view message, bool to_last) {
  std::string text = file_name_;
  if (at.line != 0) text += ':' + std::to_string(at.line) + ':' + std::to_string(at.column);
  text += ": ";
  text += severity;
  text += ": ";
  text += message;
  text += '\n';
  if (at.line != 0) {
    // A long line is shown only around the column, so that a diagnostic of a
    // huge one-line program stays short.
    std::string_view line = line_text(at.line);
    const std::size_t offset = at.column > kShownBytes / 2 ? at.column - kShownBytes / 2 : 0;
    line = line.substr(std::min(offset, line.size()), kShownBytes);
    text += line;
    text += '\n';
    // Under the column: tabs stay tabs, and a UTF-8 character takes one place.
    for (std::size_t i = 0; i + 1 + offset < at.column && i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == '\t')
        text += '\t';
      else if ((c & 0xC0) != 0x80)
        text += ' ';
    }
    text += "^\n";
  }
  if (to_last)
    entries_.back().text += text;
  else
    entries_.push_back(Entry{at, std::move(text)});
}

void Diagnostics::error(Position at, std::string_view message) {
  if (full()) {
    dropped_ = true;
    return;
  }
  ++errors_;
  add(at, "error", message, false);
}

void Diagnostics::note(Position at, std::string_view message) {
  if (!dropped_ && !entries_.empty()) add(at, "note", message, true);
}

void Diagnostics::warning(Position at, std::string_view message) { add(at, "warning", message, false); }

std::string Diagnostics::text() const {
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& e : entries_) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->at < b->at; });
  std::string text;
  for (const Entry* e : order) text += e->text;
  if (dropped_) text += file_name_ + ": error: too many errors, stopping after " + std::to_string(kMaxErrors) + "\n";
  return text;
}

std::string quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '\'';
  q += text;
  q += '\'';
  return q;
}
