/*
 * Turns a SourceMap into tab-separated text and back, and answers lookups on one held in memory.
 * map_text writes the header and then one record a line; parse_map checks the header, splits each
 * later line with fields_of and hands the fields to read_record, which checks them and adds them
 * to the map. An instruction's number is its index in places plus one, so the reader insists on
 * unbroken order and the lookups convert between the two.
 */
#include "source_map.h"

#include <charconv>

#include "content_hash.h"
#include "text_lines.h"

namespace {

// Room for the numbers of a record and their tabs: the line is put together
// in it and appended at once.
constexpr std::size_t kNumbersBytes = 64;

// The caller must leave 20 bytes free at `out`: the longest 64-bit number, -9223372036854775808,
// takes all of them.
char* put_number(char* out, std::int64_t n) { return std::to_chars(out, out + 20, n).ptr; }

// Gives at least one field, even for an empty line, so read_record can look at f[0] unchecked. The
// views point into `line` and last only as long as its text.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The whole field must be the number: "12x" stops short of the end and is refused, as is a value
// beyond 64 bits.
bool to_number(std::string_view text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [rest, status] = std::from_chars(text.data(), end, value);
  return !text.empty() && status == std::errc() && rest == end;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    // A space at the front means an empty word, which is dropped: "a  b" gives two words.
    if (space != 0) words.emplace_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

// One record; returns an empty string when it is well formed, else what is wrong.
std::string read_record(const std::vector<std::string_view>& f, SourceMap& map) {
  if (f[0] == "f") {
    if (f.size() != 2) return "an f record has one field";
    map.source_name = f[1];
    return {};
  }
  if (f[0] == "s" || f[0] == "m") {
    if (f.size() != 2 || !is_content_hash(f[1])) return "an " + std::string(f[0]) + " record has one hash";
    (f[0] == "s" ? map.source_hash : map.program_hash) = f[1];
    return {};
  }
  if (f[0] == "i") {
    std::int64_t number, line, column;
    if (f.size() != 5 || !to_number(f[1], number) || !to_number(f[2], line) || !to_number(f[3], column))
      return "an i record has an instruction number, a line, a column and labels";
    // With two places read, only number 3 is accepted; a gap or a repeat would shift every later
    // index.
    if (number != static_cast<std::int64_t>(map.places.size()) + 1)
      return "instruction " + std::string(f[1]) + " out of order";
    if (line < 1 || column < 1 || line > INT32_MAX || column > INT32_MAX) return "line and column start at 1";
    map.places.push_back({static_cast<int>(line), static_cast<int>(column), words_of(f[4])});
    return {};
  }
  if (f[0] == "c") {
    std::int64_t address, length;
    if (f.size() != 4 || f[1].empty() || !to_number(f[2], address) || !to_number(f[3], length))
      return "a c record has a name, an address and a length";
    if (address < INT32_MIN || address > INT32_MAX || length < 1 || length > INT32_MAX)
      return "address or length out of range";
    map.cells.push_back({std::string(f[1]), static_cast<std::int32_t>(address), static_cast<std::int32_t>(length)});
    return {};
  }
  return "unknown record \"" + std::string(f[0]) + "\"";
}

}  // namespace

std::string map_text(const SourceMap& map) {
  std::string text(kMapHeader);
  text += "\nf\t";
  text += map.source_name;
  text += '\n';
  for (const auto& [record, hash] : {std::pair{"s\t", &map.source_hash}, std::pair{"m\t", &map.program_hash}}) {
    // The reader demands neither hash, so a map without them still reads back.
    if (hash->empty()) continue;
    text += record;
    text += *hash;
    text += '\n';
  }
  text.reserve(text.size() + map.places.size() * 20);
  char numbers[kNumbersBytes];
  for (std::size_t k = 0; k < map.places.size(); ++k) {
    const SourcePlace& place = map.places[k];
    char* end = numbers;
    *end++ = 'i';
    *end++ = '\t';
    end = put_number(end, static_cast<std::int64_t>(k + 1));
    *end++ = '\t';
    end = put_number(end, place.line);
    *end++ = '\t';
    end = put_number(end, place.column);
    *end++ = '\t';
    text.append(numbers, end);
    // The tab before the labels is already written, so an instruction without labels still has the
    // five fields that read_record requires.
    for (std::size_t l = 0; l < place.labels.size(); ++l) {
      if (l != 0) text += ' ';
      text += place.labels[l];
    }
    text += '\n';
  }
  for (const NamedCells& c : map.cells) {
    text += "c\t";
    text += c.name;
    char* end = numbers;
    *end++ = '\t';
    end = put_number(end, c.address);
    *end++ = '\t';
    end = put_number(end, c.length);
    *end++ = '\n';
    text.append(numbers, end);
  }
  return text;
}

bool parse_map(std::string_view text, SourceMap& map, std::string& error) {
  // Starts afresh; after a failure the map holds the records before the bad line.
  map = SourceMap();
  int line_number = 0;
  const bool read = for_each_line(text, [&](std::string_view line) {
    ++line_number;
    if (line_number == 1) {
      if (line == kMapHeader || line == kMapHeaderVersion1) return true;
      error = "line 1: not a map of version 2 (it must begin with \"" + std::string(kMapHeader) +
              "\"), nor of version 1 (it must begin with \"" + std::string(kMapHeaderVersion1) + "\")";
      return false;
    }
    // Blank lines are skipped but counted, so errors name the file's real line.
    if (line.empty()) return true;
    const std::string problem = read_record(fields_of(line), map);
    if (problem.empty()) return true;
    error = "line " + std::to_string(line_number) + ": " + problem;
    return false;
  });
  if (!read) return false;
  if (line_number == 0) {
    error = "line 1: the map is empty";
    return false;
  }
  return true;
}

const SourcePlace* place_of(const SourceMap& map, std::int32_t instruction) {
  // Without the first test, 0, which instruction_of_label gives for an unknown label, would pass
  // and index before the start.
  if (instruction < 1 || static_cast<std::size_t>(instruction) > map.places.size()) return nullptr;
  return &map.places[instruction - 1];
}

std::int32_t instruction_of_label(const SourceMap& map, std::string_view label) {
  for (std::size_t i = 0; i < map.places.size(); ++i)
    for (const std::string& l : map.places[i].labels)
      if (l == label) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::string cell_name(const SourceMap& map, std::int32_t address) {
  for (const NamedCells& c : map.cells) {
    // Taken in 64 bits, since two 32-bit addresses can lie further apart than 32 bits hold. For
    // buf at 10 with length 4, address 13 gives "buf+3" and 14 is outside.
    const std::int64_t offset = std::int64_t{address} - c.address;
    if (offset < 0 || offset >= c.length) continue;
    return offset == 0 ? c.name : c.name + "+" + std::to_string(offset);
  }
  return {};
}
