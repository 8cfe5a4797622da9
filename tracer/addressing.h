// What --only and --stop-at name, as written on the command line: an
// instruction by its number, its label or its source line ("@14"); a range of
// them, open at either end; and for a stop, the how-manieth arrival and a
// condition on a named cell. Each form is told apart by its first byte, so no
// number, label, line or range can be read as another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PlaceRef {
  enum class Kind { Number, Label, Line };
  Kind kind = Kind::Number;
  std::int64_t number = 0;  // Number: the instruction; Line: the source line
  std::string text;         // as written: the label, and for messages
};

// A:B, A:, :B or A (which is A:A). An open end is the program's first or
// last instruction.
struct RangeRef {
  std::optional<PlaceRef> first;
  std::optional<PlaceRef> last;
};

// CELL=VALUE or CELL+OFFSET=VALUE, CELL a named cell or array of the map.
struct CellCondition {
  std::string cell;
  std::int64_t offset = 0;
  std::int32_t value = 0;
  std::string text;  // as written
};

// PLACE, #COUNT and CONDITION, joined by commas, each at most once, a place
// or a condition at least.
struct StopRef {
  std::string written;
  std::optional<PlaceRef> place;
  std::uint64_t count = 1;
  std::optional<CellCondition> condition;
};

// A decimal number in the machine text's form, as every number of the
// tracer's command line is written: digits without a leading zero, no sign.
bool is_plain_number(std::string_view text, std::uint64_t most, std::uint64_t& value);

// Each returns an empty string, or what is wrong with `text`.
std::string parse_range(std::string_view text, RangeRef& range);
std::string parse_stop(std::string_view text, StopRef& stop);

struct SourceMap;

// The first and the last instruction that a place names: one instruction, or
// those of a source line. Returns an empty string, or why it names none.
std::string resolve_place(const PlaceRef& place, const SourceMap& map, std::int32_t program_size, std::int32_t& first,
                          std::int32_t& last);
// The address of the cell a condition names.
std::string resolve_cell(const CellCondition& condition, const SourceMap& map, std::int32_t& address);
