// What the assembler makes of a source, between its steps: the parse gives a
// Draft with values still naming labels and cells; the layout places the
// cells and resolves every value into the final Assembly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diagnostics.h"
#include "program.h"
#include "source_map.h"

// A sum of 32-bit terms stays far from the 64-bit limit below this; beyond
// it the value is outside 32 bits whatever follows.
constexpr std::int64_t kSumLimit = std::int64_t{1} << 62;

// The memory's bounds as messages give them: "0 to 8388607".
std::string memory_span();

// One named term of a value: +name or -name.
struct NameUse {
  std::string_view name;
  bool negative;
  Position at;
};

// A value as written: the sum of its numbers, its named terms (a range of
// Draft::name_uses), and for a return address, the number of the instruction
// that holds it.
struct Value {
  std::int64_t constant = 0;
  std::uint32_t first_name = 0;
  std::uint32_t name_count = 0;
  bool plus_own_number = false;
  Position at;
};

struct DraftInstruction {
  Opcode opcode;
  AddressingMode mode[3];
  Value value[3];
  Position at;             // the token that asked for the instruction
  Position operand_at[3];  // each operand's mode symbol
};

enum class SymbolKind { Label, Cell, Array, Constant };

// A named cell or array.
struct Storage {
  std::string_view name;
  Position at;
  std::int64_t length;
  bool fixed;
  std::int64_t address;  // given when fixed, else placed by the layout
  bool array;
};

// One initial value, stored by an instruction at the start of the program.
struct Initialiser {
  std::uint32_t storage;
  std::uint32_t offset;
  Value value;
};

// A name and what it names; of the last three fields, only the kind's own
// has a meaning.
struct Symbol {
  SymbolKind kind;
  Position at;
  std::uint32_t code_index;  // Label: the index into Draft::code of the instruction it names
  std::uint32_t storage;     // Cell, Array: the index into Draft::storage
  std::int64_t constant;     // Constant: its value
};

struct Label {
  std::string_view name;
  std::uint32_t code_index;  // the label names code[code_index]
};

struct Draft {
  std::vector<DraftInstruction> code;
  std::vector<NameUse> name_uses;
  std::vector<Storage> storage;
  std::vector<Initialiser> initialisers;
  std::vector<Label> labels;  // in order of definition, so of code_index
  bool cut_short = false;     // the parse stopped before the end of the source
};

// What an operand's value names, net of its terms: `loop+1` is a label,
// `buf+3` a cell, while `end-start` or `buf-p` (a count, an offset) and a
// constant name neither. The linter judges a label used as a cell by it.
enum class NameKind { None, Label, Cell, Array };

struct OperandName {
  NameKind kind = NameKind::None;
  std::string_view name;  // the term that gives the kind
  Position at;
};

struct PlacedInstruction {
  Instruction instruction;
  Position at;
  Position operand_at[3];
  OperandName named[3];
};

struct Assembly {
  std::vector<PlacedInstruction> program;  // instruction n at index n - 1
  std::vector<Storage> storage;            // every address placed
  std::vector<Label> labels;               // code_index: the index into program
};

using SymbolTable = std::unordered_map<std::string_view, Symbol>;

// Fills the draft and the symbol table; reports what it finds wrong.
Draft parse_source(std::string_view source, SymbolTable& symbols, Diagnostics& diagnostics);
// Places the cells and resolves every value; reports what it finds wrong.
Assembly lay_out(Draft draft, const SymbolTable& symbols, Diagnostics& diagnostics);

// The machine text: one instruction a line, "mnemonic mode value ...".
std::string machine_text(const Assembly& assembly);
// Where each instruction came from, its labels, and the named cells.
SourceMap source_map_of(const std::string& file_name, const Assembly& assembly);
// Warns of what will certainly fault or can never run.
void lint_program(const Assembly& assembly, Diagnostics& diagnostics);
