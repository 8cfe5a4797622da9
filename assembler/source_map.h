// The assembler's map: where each instruction came from in the setter's
// source, and the names of cells. It lets the tracer speak in source lines and
// label names instead of instruction numbers and addresses. Its file format
// has its writer and its reader here, side by side:
//
//   regmachine-map 2
//   f <TAB> the source file's name
//   s <TAB> the hash of the source's bytes
//   m <TAB> the hash of the machine text, one instruction a line
//   i <TAB> instruction number <TAB> line <TAB> column <TAB> labels, by spaces
//   c <TAB> cell or array name <TAB> address <TAB> length
//
// an i line per instruction in order, a c line per named cell or array. A
// map of version 1 has no s and m records, and still reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SourcePlace {
  int line = 0;
  int column = 0;
  std::vector<std::string> labels;  // labels defined at the instruction
};

struct NamedCells {
  std::string name;
  std::int32_t address = 0;
  std::int32_t length = 1;  // 1 for a cell, more for an array
};

struct SourceMap {
  std::string source_name;          // the source file as the assembler was given it
  std::string source_hash;          // content_hash of the source; empty in a map of version 1
  std::string program_hash;         // content_hash of the machine text; empty in a map of version 1
  std::vector<SourcePlace> places;  // places[n - 1] is instruction n
  std::vector<NamedCells> cells;
};

// The first line of a map file that this version writes, and of the first
// version, which it still reads.
constexpr std::string_view kMapHeader = "regmachine-map 2";
constexpr std::string_view kMapHeaderVersion1 = "regmachine-map 1";

// The map as its file holds it.
std::string map_text(const SourceMap& map);
// Reads the text of a map. On a malformed map returns false and says why,
// naming the line.
bool parse_map(std::string_view text, SourceMap& map, std::string& error);

// Instruction n's place, or nullptr when the map has none for it.
const SourcePlace* place_of(const SourceMap& map, std::int32_t instruction);
// The instruction a label is defined at, or 0 when no such label exists.
std::int32_t instruction_of_label(const SourceMap& map, std::string_view label);
// The name of the cell at `address`: "total", "buf+3"; empty when it has none.
std::string cell_name(const SourceMap& map, std::int32_t address);
