#include "diagnostics.h"

#include <algorithm>
#include <cstring>

#include "shown_bytes.h"

namespace {

// The bytes of the character that starts `text`: a whole UTF-8 sequence, or
// one byte that is not the start of one, which a terminal shows as one
// replacement character.
std::size_t character_bytes(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  if (length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 1;
  return length;
}

// What goes before the caret to put it under byte `column_offset` of the
// shown `line`: tabs stay tabs, an escaped byte takes the places of its escape,
// a character takes one place.
std::string caret_indent(std::string_view line, std::size_t column_offset) {
  std::string indent;
  for (std::size_t i = 0; i < column_offset && i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '\t' || is_escaped_control(c)) {
      indent.append(c == '\t' ? "\t" : std::string(c == 0 ? 2 : 4, ' '));
      ++i;
    } else {
      indent += ' ';
      i += character_bytes(line.substr(i));
    }
  }
  return indent;
}

}  // namespace

Diagnostics::Diagnostics(std::string file_name, std::string_view source)
    : file_name_(escaped_controls(file_name)), source_(source) {}

void Diagnostics::error(Position at, std::string_view message) {
  if (full()) {
    dropped_ = true;
    return;
  }
  ++errors_;
  entries_.push_back(Entry{{Part{at, "error", std::string(message)}}});
}

void Diagnostics::note(Position at, std::string_view message) {
  if (!dropped_ && !entries_.empty()) entries_.back().parts.push_back(Part{at, "note", std::string(message)});
}

void Diagnostics::warning(Position at, std::string_view message) {
  entries_.push_back(Entry{{Part{at, "warning", std::string(message)}}});
}

std::vector<std::pair<std::uint32_t, std::size_t>> Diagnostics::shown_line_starts() const {
  std::vector<std::pair<std::uint32_t, std::size_t>> starts;
  for (const Entry& e : entries_)
    for (const Part& p : e.parts)
      if (p.at.line != 0) starts.emplace_back(p.at.line, 0);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::uint32_t line = 1;
  std::size_t offset = 0;
  for (auto& [wanted, start] : starts) {
    while (line < wanted) {
      const void* feed = std::memchr(source_.data() + offset, '\n', source_.size() - offset);
      if (feed == nullptr) return starts;  // no such line: positions come from this source
      offset = static_cast<std::size_t>(static_cast<const char*>(feed) - source_.data()) + 1;
      ++line;
    }
    start = offset;
  }
  return starts;
}

void Diagnostics::format(const Part& part, std::size_t line_start, std::string& text) const {
  text += file_name_;
  if (part.at.line != 0) text += ':' + std::to_string(part.at.line) + ':' + std::to_string(part.at.column);
  text += ": ";
  text += part.severity;
  text += ": ";
  text += part.message;
  text += '\n';
  if (part.at.line == 0) return;
  std::string_view line = source_.substr(line_start);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A long line is shown only around the column, so that a diagnostic of a
  // huge one-line program stays short.
  const std::size_t offset = part.at.column > kShownBytes / 2 ? part.at.column - kShownBytes / 2 : 0;
  line = line.substr(std::min(offset, line.size()), kShownBytes);
  text += escaped_controls(line);
  text += '\n';
  text += caret_indent(line, part.at.column - 1 - offset);
  text += "^\n";
}

std::string Diagnostics::text() const {
  const std::vector<std::pair<std::uint32_t, std::size_t>> starts = shown_line_starts();
  auto start_of = [&](std::uint32_t line) {
    if (line == 0) return std::size_t{0};
    return std::lower_bound(starts.begin(), starts.end(), std::make_pair(line, std::size_t{0}))->second;
  };
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& e : entries_) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(),
                   [](const Entry* a, const Entry* b) { return a->parts[0].at < b->parts[0].at; });
  std::string text;
  for (const Entry* e : order)
    for (const Part& p : e->parts) format(p, start_of(p.at.line), text);
  if (dropped_) text += file_name_ + ": error: too many errors, stopping after " + std::to_string(kMaxErrors) + "\n";
  return text;
}

std::string abridged(std::string_view text) {
  // A message shows no more of a token than a reader takes in at a glance.
  constexpr std::size_t kShownToken = 64;
  if (text.size() <= kShownToken) return escaped_controls(text);
  return escaped_controls(text.substr(0, kShownToken - 3)) + "...";
}

std::string quoted(std::string_view text) {
  std::string q(1, '\'');
  q += abridged(text);
  q += '\'';
  return q;
}
