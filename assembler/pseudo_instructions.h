// The instructions that the assembly adds to the machine's, each with the
// machine instructions it expands to. docs/assembly.md shows this table.
#pragma once

#include <cstdint>
#include <string_view>

#include "program.h"

// An operand of an expanded instruction: one that the source gives, the
// assembler's scratch cell, a constant, or the number of the instruction
// that holds it plus a constant.
enum class Piece { Given, Scratch, Constant, Ahead };

struct ExpandedOperand {
  Piece piece = Piece::Constant;
  std::int32_t value = 0;  // Given: which (0-based); Constant: the value; Ahead: how far
};

struct ExpandedInstruction {
  Opcode opcode;
  ExpandedOperand operand[3];
};

inline constexpr int kMostExpanded = 4;

struct PseudoInstruction {
  std::string_view text;
  int operands;  // written in the source
  int count;     // machine instructions
  ExpandedInstruction expansion[kMostExpanded];
};

namespace pseudo {
constexpr ExpandedOperand given(std::int32_t k) { return {Piece::Given, k}; }
constexpr ExpandedOperand number(std::int32_t n) { return {Piece::Constant, n}; }
constexpr ExpandedOperand ahead(std::int32_t n) { return {Piece::Ahead, n}; }
constexpr ExpandedOperand scratch{Piece::Scratch, 0};
}  // namespace pseudo

// Every expansion reads all its sources before it writes the destination
// it is given, so each is right when that destination is also a source.
inline constexpr PseudoInstruction kPseudoInstructions[] = {
    // jmp T: always jump
    {"jmp", 1, 1, {{If, {pseudo::number(1), pseudo::given(0)}}}},
    // halt: jump to -1
    {"halt", 0, 1, {{If, {pseudo::number(1), pseudo::number(-1)}}}},
    // call T R: R := the number after the jump, then jump to T
    {"call", 2, 2, {{Assign, {pseudo::given(1), pseudo::ahead(2)}}, {If, {pseudo::number(1), pseudo::given(0)}}}},
    // ret R: jump to the number R holds
    {"ret", 1, 1, {{If, {pseudo::number(1), pseudo::given(0)}}}},
    // neg A D: D := 0 - A
    {"neg", 2, 1, {{Sub, {pseudo::number(0), pseudo::given(0), pseudo::given(1)}}}},
    // abs A D: D := A * (1 or -1, by the sign of A)
    {"abs",
     2,
     4,
     {{Less, {pseudo::given(0), pseudo::number(0), pseudo::scratch}},
      {Mul, {pseudo::scratch, pseudo::number(-2), pseudo::scratch}},
      {Add, {pseudo::scratch, pseudo::number(1), pseudo::scratch}},
      {Mul, {pseudo::given(0), pseudo::scratch, pseudo::given(1)}}}},
    // mod A B D: D := A - (A / B) * B, with the machine's division
    {"mod",
     3,
     3,
     {{Div, {pseudo::given(0), pseudo::given(1), pseudo::scratch}},
      {Mul, {pseudo::scratch, pseudo::given(1), pseudo::scratch}},
      {Sub, {pseudo::given(0), pseudo::scratch, pseudo::given(2)}}}},
    // ifz C T: jump to T when C is 0
    {"ifz", 2, 2, {{If, {pseudo::given(0), pseudo::ahead(2)}}, {If, {pseudo::number(1), pseudo::given(1)}}}},
};

// The assembler's one cell of its own, for the expansions that need one.
// The name cannot be a source's name, so it clashes with none.
inline constexpr std::string_view kScratchCell = ".scratch";
