// The program text: tokens, mnemonics, operands, and every way a text is refused.
#include <string>

#include "machine_fixture.h"

namespace {

using Parser = Machine;

// The text mixes CR LF, line feeds, a tab and spaces between tokens, and the four instructions
// still come out whole. The operands take in all three modes and both ends of the 32-bit range.
TEST_F(Parser, ReadsInstructionsInTextOrderIntoSlotsFromOne) {
  parse("= $ 0 @ 72 putc $ 0\r\nif\n@\n1\t@ -1 + # 8388607 $ -2147483648 @ 2147483647");
  ASSERT_EQ(code_l, 4);
  const Instruction expected[] = {
      {Assign, {{Direct, 0}, {Immediate, 72}, {0, 0}}},
      {PutChar, {{Direct, 0}, {0, 0}, {0, 0}}},
      {If, {{Immediate, 1}, {Immediate, -1}, {0, 0}}},
      {Add, {{Indirect, 8388607}, {Direct, INT32_MIN}, {Immediate, INT32_MAX}}},
  };
  // The whole struct is compared, so the operands an instruction does not use must be zero as
  // well. parse() clears `code` beforehand, which keeps earlier programs out of the comparison.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::memcmp(&code[i + 1], &expected[i], sizeof(Instruction)), 0) << "instruction " << i + 1;
  }
}

// The opcodes run from 1 to 12 in the order of this text. Operand counts are tested through the
// layout: a count one too small would leave an "@" to be taken for the next mnemonic, and one too
// large would swallow that mnemonic.
TEST_F(Parser, EveryMnemonicHasItsOpcodeAndOperandCount) {
  parse(
      "= @ 0 @ 0 getc @ 0 putc @ 0 geti @ 0 puti @ 0 if @ 0 @ 0 + @ 0 @ 0 @ 0 - @ 0 @ 0 @ 0 "
      "* @ 0 @ 0 @ 0 / @ 0 @ 0 @ 0 < @ 0 @ 0 @ 0 == @ 0 @ 0 @ 0");
  ASSERT_EQ(code_l, 12);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(code[i].opcode, i);
}

// Blank text passes the parser; it is the run that faults on it, as the "empty program" case of
// the reference loop tests shows.
TEST_F(Parser, BlankTextIsAnEmptyProgram) {
  for (const char* text : {"", " \t\r\n\n  "}) {
    parse(text);
    EXPECT_EQ(code_l, 0);
  }
}

TEST_F(Parser, TenThousandInstructionsAreTheLimit) {
  std::string text;
  for (int i = 0; i < kMaxInstructions; ++i) text += "putc @ 1\n";
  parse(text);
  EXPECT_EQ(code_l, kMaxInstructions);
  for (const char* more : {"putc @ 1", "???"}) {
    const Verdict v = verdict_of([&] { parse(text + more); });
    EXPECT_EQ(v.result, _fail);
    EXPECT_EQ(v.message, "this code is too long");
  }
}

struct Refusal {
  std::string text;
  std::string message;  // "(file)" stands for " (" + the program path + ")"
};

// Without this, gtest would print a failing parameter as the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class RefusedTexts : public Parser, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedTexts, EndWithFail) {
  const Verdict v = verdict_of([&] { parse(GetParam().text); });
  std::string expected = GetParam().message;
  // The path lies in a temporary directory, so the table cannot spell it out. parse() sets
  // `program_path_` before it opens the file, so the path is known here even though parsing was
  // cut short by a verdict.
  if (const auto at = expected.find("(file)"); at != std::string::npos)
    expected.replace(at, 6, "(" + program_path_ + ")");
  EXPECT_EQ(v.result, _fail);
  EXPECT_EQ(v.message, expected);
}

// A surplus operand is taken for the next mnemonic, hence the "@" in the first row. A form feed is
// no blank: it stays inside the token and the message shows it as a dot. Rows with "(file)" are
// faults found by the stream's own readers, which add the path for an input stream.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTexts,
    ::testing::Values(Refusal{"putc @ 1 @ 2", "invalid instruction type \"@\""},
                      Refusal{"GETC $ 0", "invalid instruction type \"GETC\""},
                      Refusal{"putc$ 0", "invalid instruction type \"putc$\""},
                      Refusal{"putc\f@ 1", "invalid instruction type \"putc.@\""},
                      Refusal{"putc $5", "Token \"$5\" doesn't correspond to pattern \"[$#@]\" (file)"},
                      Refusal{"putc % 5", "Token \"%\" doesn't correspond to pattern \"[$#@]\" (file)"},
                      Refusal{"putc @ +5", "Expected integer, but \"+5\" found (file)"},
                      Refusal{"putc @ 007", "Expected integer, but \"007\" found (file)"},
                      Refusal{"putc @ -0", "Expected integer, but \"-0\" found (file)"},
                      Refusal{"putc @ 00", "Expected integer, but \"00\" found (file)"},
                      Refusal{"putc @ 2147483648", "Expected int32, but \"2147483648\" found (file)"},
                      Refusal{"putc @ 99999999999999999999",
                              "Expected int64, but \"99999999999999999999\" found (file)"},
                      Refusal{"putc @ 5\xff", "Expected integer, but \"5\xff\" found (file)"},
                      Refusal{"putc", "Unexpected end of file - token expected (file)"},
                      Refusal{"= $ 0 @", "Unexpected end of file - int32 expected (file)"}));

// The explicit length 6 keeps the bytes after the NUL, which a plain C string would drop. The NUL
// appears as a dot in this failure message.
TEST_F(Parser, ATokenWithNulIsOneTokenAndNoInteger) {
  const std::string token("12\0abc", 6);
  const Verdict v = verdict_of([&] { parse("putc @ " + token); });
  EXPECT_EQ(v.message, "Expected integer, but \"12.abc\" found (" + program_path_ + ")");
}

// The opening, up to and including the quote, takes 26 bytes, so 997 bytes of the mnemonic fit and
// the closing quote is cut off.
TEST_F(Parser, AGiantMnemonicIsReportedInAMessageCutTo1023Bytes) {
  const Verdict v = verdict_of([&] { parse(std::string(3'000'000, 'x') + " @ 1"); });
  EXPECT_EQ(v.result, _fail);
  EXPECT_EQ(v.message, "invalid instruction type \"" + std::string(1023 - 26, 'x'));
}

}  // namespace
