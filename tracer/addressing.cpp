/*
 * Turns the text by which a user names instructions, ranges and stops into references, and looks
 * these up in a program's source map. The work has two stages: the parse functions judge the form
 * of the text alone, and the resolve functions then need the map and, for instruction numbers, the
 * program's size. The text kept in a reference by the first stage serves the second for label
 * lookup and messages. Both stages return an empty string on success and otherwise a message for
 * the user; after an error the output arguments may be partly filled and should not be used.
 */
#include "addressing.h"

#include <algorithm>
#include <cstdint>

#include "diagnostics.h"
#include "memory.h"
#include "source_map.h"

namespace {

// Spelled out as ASCII ranges, so the locale plays no part and bytes above 127 are never letters.
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name(std::string_view text) {
  return !text.empty() && is_name_start(text[0]) &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_name_start(c) || is_digit(c); });
}

// The largest instruction number or line worth reading; beyond it nothing is
// found anyway.
constexpr std::uint64_t kMostPlace = INT32_MAX;

// The first character alone decides the kind, so "12ab" is reported as a bad number and not tried
// as a label. Number 0 passes here and is refused by resolve_place.
std::string parse_place(std::string_view text, PlaceRef& place) {
  // Set before any check, because resolve_place looks labels up by this text and quotes it.
  place.text = text;
  std::uint64_t n = 0;
  if (text.empty()) return "an empty value names no instruction";
  if (is_digit(text[0])) {
    if (!is_plain_number(text, kMostPlace, n))
      return quoted(text) + " is not an instruction number: digits without a leading zero";
    place.kind = PlaceRef::Kind::Number;
    place.number = static_cast<std::int64_t>(n);
    return {};
  }
  if (text[0] == '@') {
    // Lines count from 1, so "@0" is refused along with "@" and "@014".
    if (!is_plain_number(text.substr(1), kMostPlace, n) || n == 0)
      return quoted(text) + " is not a source line: '@' and a line number, such as @14";
    place.kind = PlaceRef::Kind::Line;
    place.number = static_cast<std::int64_t>(n);
    return {};
  }
  if (is_name(text)) {
    place.kind = PlaceRef::Kind::Label;
    return {};
  }
  return quoted(text) + " is neither an instruction number, a label nor a source line (@LINE)";
}

// VALUE: as the machine text writes a number, with an optional '-'.
bool is_machine_value(std::string_view text, std::int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t n = 0;
  // `negative` counts as 0 or 1: it skips the sign and raises the limit by one, so "-2147483648"
  // is accepted and "2147483648" is not. "-0" is refused, as it is in the machine text.
  if (!is_plain_number(text.substr(negative), std::uint64_t{INT32_MAX} + negative, n) || (negative && n == 0))
    return false;
  // Negated in 64 bits, since 2147483648 does not fit an int32 before the sign is applied.
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
  return true;
}

// Expects an '=' in the text, which parse_stop has checked. "buf+2=-1" gives cell "buf", offset 2
// and value -1; "x=7" has no '+', so the whole left side is the cell and the offset stays 0.
std::string parse_condition(std::string_view text, CellCondition& condition) {
  condition.text = text;
  const std::size_t equals = text.find('=');
  const std::string_view cell = text.substr(0, equals);
  const std::size_t plus = cell.find('+');
  condition.cell = cell.substr(0, plus);
  std::uint64_t offset = 0;
  const bool cell_ok = is_name(condition.cell) &&
                       (plus == std::string_view::npos || is_plain_number(cell.substr(plus + 1), kMostPlace, offset));
  if (!cell_ok || !is_machine_value(text.substr(equals + 1), condition.value))
    return quoted(text) + " is not a condition: CELL=VALUE or ARRAY+OFFSET=VALUE, such as x=7 or buf+2=-1";
  condition.offset = static_cast<std::int64_t>(offset);
  return {};
}

}  // namespace

// Accepts digits only, and no leading zero except in "0" itself. When it returns false, `value`
// may be untouched or hold the digits read so far, so callers must not use it.
bool is_plain_number(std::string_view text, std::uint64_t most, std::uint64_t& value) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (const char c : text) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > most) return false;
  }
  return true;
}

std::string parse_range(std::string_view text, RangeRef& range) {
  const std::size_t colon = text.find(':');
  // A single place is a range whose two ends are equal.
  if (colon == std::string_view::npos) {
    range.first.emplace();
    const std::string error = parse_place(text, *range.first);
    range.last = range.first;
    return error;
  }
  // Split at the first colon: in "1:2:3" the second end is "2:3", which parse_place refuses.
  const std::string_view first = text.substr(0, colon), last = text.substr(colon + 1);
  if (first.empty() && last.empty()) return "':' names no instruction: write A:B, A:, :B or A";
  // Pointers to the two ends let one loop fill both in place. An end left out is skipped, so "5:"
  // sets only `first`; the caller must therefore pass a fresh range. Whether the ends are in order
  // is not checked here.
  for (const auto& [end, written] : {std::pair{&range.first, first}, std::pair{&range.last, last}}) {
    if (written.empty()) continue;
    end->emplace();
    if (std::string error = parse_place(written, **end); !error.empty()) return error;
  }
  return {};
}

// Takes up to three parts between commas, in any order: an instruction, a condition and a count,
// as in "loop,x=7,#3". Each kind may occur once.
std::string parse_stop(std::string_view text, StopRef& stop) {
  stop.written = text;
  if (text.empty()) return "an empty value names no instruction";
  bool counted = false;
  for (std::size_t start = 0;;) {
    // The minimum turns "not found" into the end of the text, so the last part is cut like the
    // others. A trailing comma, as in "5,", leaves one more empty part, which parse_place reports.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view part = text.substr(start, comma - start);
    std::string error;
    if (!part.empty() && part[0] == '#') {
      if (counted) return "one count (#N) at most";
      counted = true;
      if (!is_plain_number(part.substr(1), UINT64_MAX / 10, stop.count) || stop.count == 0)
        return quoted(part) + " is not a count: '#' and a number from 1, such as #3 for the third arrival";
    } else if (part.find('=') != std::string_view::npos) {
      // Must come before emplace(), which would silently replace the first condition.
      if (stop.condition) return "one condition (CELL=VALUE) at most";
      error = parse_condition(part, stop.condition.emplace());
    } else {
      if (stop.place) return "one instruction at most";
      error = parse_place(part, stop.place.emplace());
    }
    if (!error.empty()) return error;
    if (comma == text.size()) break;
    start = comma + 1;
  }
  if (!stop.place && !stop.condition) return "a count needs an instruction or a condition to count";
  return {};
}

namespace {

std::string no_instruction_on_line(std::int64_t line, const SourceMap& map) {
  int before = 0, after = 0;
  for (const SourcePlace& p : map.places) {
    if (p.line < line) before = std::max(before, p.line);
    if (p.line > line && (after == 0 || p.line < after)) after = p.line;
  }
  std::string text = "line " + std::to_string(line) + " holds no instruction";
  if (before != 0 && after != 0)
    return text + "; the nearest that do are " + std::to_string(before) + " and " + std::to_string(after);
  return text + "; the nearest that does is " + std::to_string(before != 0 ? before : after);
}

}  // namespace

std::string resolve_place(const PlaceRef& place, const SourceMap& map, std::int32_t program_size, std::int32_t& first,
                          std::int32_t& last) {
  const std::string missing = "no instruction " + place.text + " in the program";
  switch (place.kind) {
    case PlaceRef::Kind::Number:
      if (place.number < 1 || place.number > program_size) return missing;
      first = last = static_cast<std::int32_t>(place.number);
      return {};
    case PlaceRef::Kind::Label:
      // A label that is not found comes back as 0, which no instruction has.
      first = last = instruction_of_label(map, place.text);
      return first == 0 ? missing : std::string();
    case PlaceRef::Kind::Line:
      break;
  }
  if (map.places.empty()) return "a source line needs assembly or a map";
  first = last = 0;
  // The entry at index k belongs to instruction k + 1.
  for (std::size_t k = 0; k < map.places.size(); ++k) {
    if (map.places[k].line != place.number) continue;
    const auto number = static_cast<std::int32_t>(k + 1);
    // The result is a span from the first to the last match: if the line holds instructions 4 and
    // 7, it covers 4 to 7, with those between them.
    if (first == 0) first = number;
    last = number;
  }
  return first == 0 ? no_instruction_on_line(place.number, map) : std::string();
}

std::string resolve_cell(const CellCondition& condition, const SourceMap& map, std::int32_t& address) {
  if (map.places.empty()) return "a condition on a cell needs assembly or a map";
  for (const NamedCells& c : map.cells) {
    if (c.name != condition.cell) continue;
    // Only the upper end needs a check, as parse_condition never stores a negative offset. An
    // array of 3 cells takes offsets 0 to 2.
    if (condition.offset >= c.length)
      return condition.cell + "+" + std::to_string(condition.offset) + " is past the end of " + c.name + ", of " +
             std::to_string(c.length) + (c.length == 1 ? " cell" : " cells");
    // Added in 64 bits, because the offset can be as large as INT32_MAX and the sum could overflow
    // an int32 before the range check.
    const std::int64_t a = std::int64_t{c.address} + condition.offset;
    // A map written by hand may place a cell anywhere.
    if (a < 0 || a > kLastAddress) return condition.text.substr(0, condition.text.find('=')) + " is outside memory";
    address = static_cast<std::int32_t>(a);
    return {};
  }
  return "the map names no cell " + condition.cell;
}
