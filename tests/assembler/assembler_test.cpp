// The assembler in-process: machine text passes through as the parser reads
// it, what the assembly adds becomes the instructions a setter would count by
// hand, and every diagnostic has a case.
#include "assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_hash.h"
#include "machine_parse.h"

namespace {

// Runs assemble, lint and the map functions inside the test process and compares what they return,
// largely as complete text, with results worked out by hand. Much of the work is table-driven: a
// row of source and expected text goes through one parameterized body, and the row's name becomes
// part of the test's name. The tables of programs that must assemble also go through the machine's
// parser, so that assembler and parser are held to one grammar. The map is checked both as a
// product of assembly and as a format that is written, read back and refused when malformed.
// Limits that need generated source have tests of their own. The tests share no mutable state.
struct Case {
  std::string name;
  std::string source;
  // Compared as a whole, so a row has to spell out every newline, including the one after the last
  // instruction. An empty source expects an empty string. In the linter's table an empty string
  // also says that the program counts as clean.
  std::string expected;  // the machine text, or the diagnostics
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as the raw bytes of the struct, since Case has no
// stream operator.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// GoogleTest appends this to the test name, giving for example Table/Lint.Warns/ZeroDivisor, which
// a filter can select. A row's name must therefore be unique within its table and hold only
// letters, digits and underscores.
std::string name_of(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// --- machine text ---

class MachineText : public ::testing::TestWithParam<Case> {};

// The kit's parser reads the same program from the source and from what the
// assembler makes of it, which is one instruction a line, single spaces.
TEST_P(MachineText, AssemblesToTheInstructionsTheParserReads) {
  const Case& c = GetParam();
  const AssemblyResult r = assemble("p.txt", c.source);
  // A failed assembly ends the test here with its diagnostics as the reason; the comparisons below
  // would only add noise to that.
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Success alone is not enough: an accepted program that still drew a message would show up here.
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(r.machine_text, c.expected);
  // The source is parsed on its own, not by way of the table, so a row whose expected text was
  // written down wrongly, but matches the assembler's output, is still caught.
  std::vector<Instruction> from_source, from_output;
  ASSERT_TRUE(parse_with_machine(c.source, from_source));
  ASSERT_TRUE(parse_with_machine(r.machine_text, from_output));
  EXPECT_TRUE(same_program(from_source, from_output));
}

// The early rows vary only the white space: an instruction may share its line with others or be
// spread over several, with tabs and carriage returns between its parts, and the output has the
// same form. Limits32Bits uses both ends of the signed range, 2147483647 and -2147483648; the
// values one step beyond each end are in the table of refused texts. Operand counts depend on the
// mnemonic: getc takes one, if takes two and + takes three.
INSTANTIATE_TEST_SUITE_P(
    Table, MachineText,
    ::testing::Values(
        Case{"Empty", "", ""}, Case{"OnlyBlanks", " \r\n\t \n", ""},
        Case{"SeveralOnOneLine", "= $ 0 @ 72 putc $ 0 if @ 1 @ -1", "= $ 0 @ 72\nputc $ 0\nif @ 1 @ -1\n"},
        Case{"OneOverSeveralLines", "=\n$\r\n0\t\t@\n\n72", "= $ 0 @ 72\n"},
        Case{"EveryMnemonicAndMode",
             "= $ 1 @ 2 getc # 3 putc @ 4 geti $ 5 puti # 6 if $ 7 @ 8 + @ 1 $ 2 # 3 - $ 1 @ 2 $ 3 "
             "* @ 1 @ 2 $ 3 / $ 1 $ 2 $ 3 < # 1 # 2 # 3 == @ -1 @ 0 $ 0",
             "= $ 1 @ 2\ngetc # 3\nputc @ 4\ngeti $ 5\nputi # 6\nif $ 7 @ 8\n+ @ 1 $ 2 # 3\n- $ 1 @ 2 $ 3\n"
             "* @ 1 @ 2 $ 3\n/ $ 1 $ 2 $ 3\n< # 1 # 2 # 3\n== @ -1 @ 0 $ 0\n"},
        // What faults only when it runs is the machine's business, not the parser's.
        Case{"FaultsPassThrough", "= $ -5 @ 1 if @ 1 @ 0 = @ 5 @ 1 / $ 0 @ 0 $ 8388608",
             "= $ -5 @ 1\nif @ 1 @ 0\n= @ 5 @ 1\n/ $ 0 @ 0 $ 8388608\n"},
        Case{"Limits32Bits", "= $ 2147483647 @ -2147483648 puti @ 0", "= $ 2147483647 @ -2147483648\nputi @ 0\n"}),
    name_of);

TEST(MachineText, TenThousandInstructionsAreAccepted) {
  // The generated source already has the form of the output, one instruction a line with single
  // spaces and a final newline, so it serves as its own expected text. 10000 is the last count
  // accepted; the test with 10001 holds the other side of the limit.
  std::string source;
  for (int i = 0; i < 10000; ++i) source += "putc @ 65\n";
  const AssemblyResult r = assemble("p.txt", source);
  // The message is cut because a source of this size could fill the log with diagnostics.
  ASSERT_TRUE(r.ok) << r.diagnostics.substr(0, 200);
  EXPECT_EQ(r.machine_text, source);
}

// Every text the parser refuses, the assembler refuses too.
class RefusedMachineText : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedMachineText, IsRefusedByBoth) {
  std::vector<Instruction> program;
  // The row itself is checked first. If the parser accepted the text, the row would not belong in
  // this table and the assembler's answer would prove nothing.
  ASSERT_FALSE(parse_with_machine(GetParam(), program));
  const AssemblyResult r = assemble("p.txt", GetParam());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.machine_text, "");
  // The wording differs from row to row, so only the mark shared by error lines is looked for.
  // Exact messages are the business of the Diagnostic table.
  EXPECT_NE(r.diagnostics.find(": error: "), std::string::npos);
}

// The rows cover glued tokens, numbers written in a refused form, values one step past 32 bits,
// wrong case, wrong operand counts and stray bytes. The row with the NUL gives its length, 9,
// explicitly: built from the literal alone, the string would end before the NUL and become putc @
// 1, which is valid, and the ASSERT_FALSE above would fail.
INSTANTIATE_TEST_SUITE_P(Table, RefusedMachineText,
                         ::testing::Values("= $5 @ 1", "= $ 0 @ +5", "= $ 0 @ 007", "= $ 0 @ -0", "= $ 0 @ 00",
                                           "= $ 0 @ 2147483648", "= $ 0 @ -2147483649", "GETC $ 0", "putc$ 0",
                                           "putc @ 1 @ 2", "putc @", "putc", "putc % 1", "putc @ 1\f",
                                           std::string("putc @ 1\0", 9), "putc @ 0x10", "if @ 1 @ 1e3"));

TEST(RefusedMachineText, TenThousandAndOneInstructions) {
  std::string source;
  for (int i = 0; i < 10001; ++i) source += "putc @ 65\n";
  const AssemblyResult r = assemble("p.txt", source);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "p.txt:10001:1: error: more than 10000 instructions: the program has 10001\nputc @ 65\n^\n");
}

// --- what the assembly adds ---

class Assembly : public ::testing::TestWithParam<Case> {};

TEST_P(Assembly, GivesTheseInstructions) {
  const Case& c = GetParam();
  const AssemblyResult r = assemble("a.asm", c.source);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Exact text also fixes the order inside an expansion, which matters when the destination is a
  // source as well. The mod rows write the quotient and then the product to the scratch cell, and
  // touch the destination only in the last instruction: 17 mod 5 goes 3, 15, 2. Writing the
  // destination earlier would destroy an operand that is still needed. In the abs row the scratch
  // cell becomes a sign: for -5 it goes 1, -2, -1, and the last product is 5.
  EXPECT_EQ(r.machine_text, c.expected);
  std::vector<Instruction> program;
  // Whatever the expansions produce must still be text that the machine's parser takes, so a row
  // cannot pass merely because its expected text repeats a malformed output.
  EXPECT_TRUE(parse_with_machine(r.machine_text, program));
}

// Labels count the instructions that come out, from 1, not source lines. In
// CallStoresTheNumberAfterItsJump, call becomes instructions 2 and 3, so the stored return number
// is 4 and sub is 5. Initial values count too: six assignments come first in
// InitialValuesComeFirstInTheirOrder, so start is 7. A label after the last instruction gets the
// number one past it. Cells without an address take the lowest room that fixed cells leave: with
// fixed at 1 and 2, low gets 0 and next gets 3.
INSTANTIATE_TEST_SUITE_P(
    Table, Assembly,
    ::testing::Values(
        Case{"Comments", "; a whole line\nputc @ 65 ; the rest of a line\nputc @ 66;glued\n", "putc @ 65\nputc @ 66\n"},
        Case{"LabelsBackwardAndForward", "top: if $ 0 @ end\njmp @ top\nend: halt\n",
             "if $ 0 @ 3\nif @ 1 @ 1\nif @ 1 @ -1\n"},
        Case{"SeveralLabelsAtOneInstructionAndAtTheEnd", "a: b:\nc: jmp @ after\nafter:", "if @ 1 @ 2\n"},
        Case{"LabelAsAValue", "= $ 0 @ there\nif @ 1 $ 0\nthere: halt\n", "= $ 0 @ 3\nif @ 1 $ 0\nif @ 1 @ -1\n"},
        Case{"CellsPlacedInOrderFromZero", ".cell a\n.array b 3\n.cell c\n= $ a @ b\n= # a $ c\n",
             "= $ 0 @ 1\n= # 0 $ 4\n"},
        Case{"FixedCellsAreKeptFree",
             ".cell low\n.array fixed 2 at 1\n.cell next\n.cell at_5 at 5\n"
             "puti $ low puti $ next puti $ fixed+1 puti $ at_5\n",
             "puti $ 0\nputi $ 3\nputi $ 2\nputi $ 5\n"},
        Case{"FixedCellsMayOverlap", ".array whole 4 at 10\n.cell third at 12\nputi $ third\n", "puti $ 12\n"},
        Case{"LastCellOfMemory", ".cell last at 8388607\n.array before 8388607\nputi $ last puti $ before\n",
             "puti $ 8388607\nputi $ 0\n"},
        Case{"Constants", ".const N 10\n.const M N-3\n.array t M+1 at N+0\nputi @ M puti $ t\n",
             "puti @ 7\nputi $ 10\n"},
        Case{"Expressions", ".array t 5\n.const K 2\nputi $ t+K+1 puti @ -K-1 puti @ 5--2 puti @ 'a'-'A'\n",
             "puti $ 3\nputi @ -3\nputi @ 7\nputi @ 32\n"},
        Case{"ExpressionAtTheLimits", "puti @ 2147483647+1-1 puti @ -2147483648+0\n",
             "puti @ 2147483647\nputi @ -2147483648\n"},
        Case{"Characters", "putc @ 'A' putc @ ' ' putc @ ';' putc @ '\\n' putc @ '\\'' putc @ '\\xff' putc @ '\\0'\n",
             "putc @ 65\nputc @ 32\nputc @ 59\nputc @ 10\nputc @ 39\nputc @ -1\nputc @ 0\n"},
        Case{"JmpHaltRet", "jmp @ 1 jmp $ 7 halt ret # 3\n", "if @ 1 @ 1\nif @ 1 $ 7\nif @ 1 @ -1\nif @ 1 # 3\n"},
        Case{"CallStoresTheNumberAfterItsJump", ".cell r\nputc @ 0\ncall @ sub $ r\nhalt\nsub: ret $ r\n",
             "putc @ 0\n= $ 0 @ 4\nif @ 1 @ 5\nif @ 1 @ -1\nif @ 1 $ 0\n"},
        Case{"Print", "print \"ok \\\"; \\t\\\\\\x41\\r\\n\" print \"\"\n",
             "putc @ 111\nputc @ 107\nputc @ 32\nputc @ 34\nputc @ 59\nputc @ 32\nputc @ 9\nputc @ 92\n"
             "putc @ 65\nputc @ 13\nputc @ 10\n"},
        Case{"InitialValuesComeFirstInTheirOrder",
             "start: halt\n.cell x = 7\n.array t 4 at 20 = 'a' start -1\n.array s = \"hi\"\n.cell z\n",
             "= $ 0 @ 7\n= $ 20 @ 97\n= $ 21 @ 7\n= $ 22 @ -1\n= $ 1 @ 104\n= $ 2 @ 105\nif @ 1 @ -1\n"},
        Case{"InitialValueNamesACell", ".cell p = p\n.cell q = q+1\nhalt\n", "= $ 0 @ 0\n= $ 1 @ 2\nif @ 1 @ -1\n"},
        Case{"NamesAreCaseSensitive", ".const n 1\n.const N 2\nputi @ n puti @ N\n", "puti @ 1\nputi @ 2\n"},
        // The expansions, each with its destination also a source.
        Case{"Neg", ".cell x\nneg $ x $ x\nneg @ 5 # x\n", "- @ 0 $ 0 $ 0\n- @ 0 @ 5 # 0\n"},
        Case{"AbsThroughTheScratchCell", ".cell x\nabs $ x $ x\n",
             "< $ 0 @ 0 $ 1\n* $ 1 @ -2 $ 1\n+ $ 1 @ 1 $ 1\n* $ 0 $ 1 $ 0\n"},
        Case{"ModThroughTheScratchCell", ".cell x\n.cell y\nmod $ x $ y $ x\nmod # x @ 7 $ y\n",
             "/ $ 0 $ 1 $ 2\n* $ 2 $ 1 $ 2\n- $ 0 $ 2 $ 0\n/ # 0 @ 7 $ 2\n* $ 2 @ 7 $ 2\n- # 0 $ 2 $ 1\n"},
        Case{"IfzJumpsOverItsJump", "getc $ 0\nifz $ 0 @ end\nputc @ 1\nend: halt\n",
             "getc $ 0\nif $ 0 @ 4\nif @ 1 @ 5\nputc @ 1\nif @ 1 @ -1\n"},
        Case{"ScratchCellComesAfterTheSourcesCells", ".cell a\nmod $ a @ 3 $ a\n.cell b at 1\n.cell c\n",
             "/ $ 0 @ 3 $ 3\n* $ 3 @ 3 $ 3\n- $ 0 $ 3 $ 0\n"}),
    name_of);

// The new mnemonics are names no source can give a cell, a label or a constant.
TEST(Assembly, ExpandingMnemonicsAreReservedNames) {
  // Each name is tried as a label at the very start of the source, so the error stands at 1:1 and
  // the echoed line is the label itself. The loop variable is a std::string because the
  // concatenations below need one operand of that type.
  for (const std::string name : {"jmp", "halt", "call", "ret", "neg", "abs", "mod", "ifz"}) {
    const AssemblyResult r = assemble("a.asm", name + ":\n");
    EXPECT_EQ(r.diagnostics,
              "a.asm:1:1: error: '" + name + "' is an instruction and cannot be a name\n" + name + ":\n^\n");
  }
}

// --- the map ---

TEST(Map, GivesEachInstructionItsPositionAndLabelsAndEachNamedCell) {
  // Instruction 1 is the initial value of n, placed at the 3 in column 11, so loop and again label
  // instruction 2. The characters of the string have places of their own, columns 10 and 11, while
  // both instructions of call point at its mnemonic. The tab before call counts as one column,
  // hence column 2. The label after: has no instruction behind it and so appears in no record.
  const AssemblyResult r = assemble("dir/x.asm",
                                    ".cell n = 3\n"
                                    ".array buf 4 at 100\n"
                                    "loop: again:\n"
                                    "  print \"ab\"\n"
                                    "\tcall @ sub $ n\n"
                                    "end: halt\n"
                                    "sub: ret $ n\n"
                                    "after:\n");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The s and m records carry the hashes of the source and of the program. They are written out as
  // literals, so an edit to the source above needs new values here even when no place, label or
  // cell changes.
  EXPECT_EQ(r.map_text,
            "regmachine-map 2\n"
            "f\tdir/x.asm\n"
            "s\t3fc0bf6b4e698119\n"
            "m\t7c47968eff36f68a\n"
            "i\t1\t1\t11\t\n"
            "i\t2\t4\t10\tloop again\n"
            "i\t3\t4\t11\t\n"
            "i\t4\t5\t2\t\n"
            "i\t5\t5\t2\t\n"
            "i\t6\t6\t6\tend\n"
            "i\t7\t7\t6\tsub\n"
            "c\tn\t0\t1\n"
            "c\tbuf\t100\t4\n");
}

// Every instruction of an expansion points at its mnemonic; the scratch cell
// is named in the map as no source could name a cell.
TEST(Map, ExpansionsPointAtTheirMnemonicAndTheScratchCellIsNamed) {
  // One source line can thus own several i records: mod gives instructions 1 to 3, all at 2:3, and
  // ifz gives 4 and 5, both at 3:1. The scratch cell follows x at address 1 and has length 1; it
  // is listed after the cells of the source.
  const AssemblyResult r = assemble("m.asm", ".cell x\n  mod $ x @ 3 $ x\nifz $ x @ -1\n");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.map_text,
            "regmachine-map 2\n"
            "f\tm.asm\n"
            "s\tc05ab5d708f9dd97\n"
            "m\te4216312b4eba204\n"
            "i\t1\t2\t3\t\n"
            "i\t2\t2\t3\t\n"
            "i\t3\t2\t3\t\n"
            "i\t4\t3\t1\t\n"
            "i\t5\t3\t1\t\n"
            "c\tx\t0\t1\n"
            "c\t.scratch\t1\t1\n");
}

// The tracer takes the map in memory: the same places, labels and cells as the text.
TEST(Map, InMemoryHoldsWhatTheTextSays) {
  // Column 13 is where putc begins, after both labels: a place points at the instruction and not
  // at the first label on its line.
  const AssemblyResult r = assemble("m.asm", ".array buf 2 at 7\nstart: top: putc @ 1\n  halt\n");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.map.source_name, "m.asm");
  // The size is asserted before indexing, since reading past the end of a vector is undefined.
  // Places are indexed from 0 while instructions count from 1, so places[0] describes instruction
  // 1.
  ASSERT_EQ(r.map.places.size(), 2u);
  EXPECT_EQ(r.map.places[0].line, 2);
  EXPECT_EQ(r.map.places[0].column, 13);
  EXPECT_EQ(r.map.places[0].labels, (std::vector<std::string>{"start", "top"}));
  EXPECT_EQ(r.map.places[1].line, 3);
  EXPECT_EQ(r.map.places[1].column, 3);
  EXPECT_TRUE(r.map.places[1].labels.empty());
  ASSERT_EQ(r.map.cells.size(), 1u);
  EXPECT_EQ(r.map.cells[0].name, "buf");
  EXPECT_EQ(r.map.cells[0].address, 7);
  EXPECT_EQ(r.map.cells[0].length, 2);
  EXPECT_EQ(r.map_text,
            "regmachine-map 2\nf\tm.asm\ns\tfa9d8ba0a9df1bec\nm\t913ebeb0ebbfa466\ni\t1\t2\t13\tstart "
            "top\ni\t2\t3\t3\t\nc\tbuf\t7\t2\n");
}

// The third argument turns the map off; the other calls leave it out and get a map by default.
// Both forms of the map, text and memory, must then stay empty, while the machine text is made as
// usual.
TEST(Map, IsMadeOnlyWhenAsked) {
  const AssemblyResult r = assemble("p.txt", "halt\n", false);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.machine_text, "if @ 1 @ -1\n");
  EXPECT_EQ(r.map_text, "");
  EXPECT_TRUE(r.map.places.empty());
}

TEST(Map, OfPlainMachineText) {
  const AssemblyResult r = assemble("p.txt", "putc @ 1 putc\n @ 2\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.map_text,
            "regmachine-map 2\nf\tp.txt\ns\tba68a4c73b24c5bc\nm\t98c9cab98544d210\ni\t1\t1\t1\t\ni\t2\t1\t10\t\n");
}

// --- the map's file format ---

SourceMap two_instructions_and_cells() {
  // Built by hand, without the assembler, so that the format can be tested apart from it. The text
  // constant below is the same map written out; the two have to change together, or the writing
  // and the round-trip tests fail.
  SourceMap map;
  map.source_name = "dir/s.asm";
  // One place with two labels and one with none, so that both a list and an empty label field get
  // written and read.
  map.places = {{1, 3, {"start", "again"}}, {2, 1, {}}};
  // buf occupies 8388600 to 8388607 and so ends exactly at the last cell of memory, the highest
  // range a cell record can describe.
  map.cells = {{"n", 0, 1}, {"buf", 8388600, 8}};
  map.source_hash = "0123456789abcdef";
  map.program_hash = "fedcba9876543210";
  return map;
}

// Fields are separated by tabs, and the labels of an instruction share one field, separated by
// spaces. An instruction without labels keeps the tab before its empty field, so an editor that
// strips trailing blanks would change such a record.
constexpr const char* kTwoInstructionsAndCells =
    "regmachine-map 2\nf\tdir/s.asm\ns\t0123456789abcdef\nm\tfedcba9876543210\ni\t1\t1\t3\tstart again\n"
    "i\t2\t2\t1\t\nc\tn\t0\t1\nc\tbuf\t8388600\t8\n";

// Even an empty map has its header and an f record; with no source name the record is just the
// letter and its tab.
TEST(MapFormat, WritesAHeaderAndARecordALine) {
  EXPECT_EQ(map_text(two_instructions_and_cells()), kTwoInstructionsAndCells);
  // A map without hashes has no records for them.
  EXPECT_EQ(map_text(SourceMap{}), "regmachine-map 2\nf\t\n");
}

// A map of the first version, without hashes, reads as before.
TEST(MapFormat, ReadsAMapOfVersion1) {
  // The s and m records are absent from this text, and reading still succeeds with both hashes
  // left empty. Code that uses a map must therefore expect an empty hash, meaning that none was
  // recorded.
  SourceMap map;
  std::string error;
  ASSERT_TRUE(
      parse_map("regmachine-map 1\nf\tdir/s.asm\ni\t1\t1\t3\tstart again\ni\t2\t2\t1\t\nc\tn\t0\t1\n", map, error))
      << error;
  EXPECT_EQ(map.source_name, "dir/s.asm");
  EXPECT_EQ(map.source_hash, "");
  EXPECT_EQ(map.program_hash, "");
  ASSERT_EQ(map.places.size(), 2u);
  EXPECT_EQ(map.places[0].labels, (std::vector<std::string>{"start", "again"}));
  ASSERT_EQ(map.cells.size(), 1u);
}

// The hash of the map's records, FNV-1a of 64 bits: its published values.
TEST(MapFormat, HashesAsFnv1aOf64Bits) {
  // The empty input gives the starting value of the hash, because no byte has been mixed in yet.
  // The expected texts show the form as well: 16 hexadecimal digits in lower case.
  EXPECT_EQ(content_hash(""), "cbf29ce484222325");
  EXPECT_EQ(content_hash("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(content_hash("foobar"), "85944171f73967e8");
  // Adding the text in pieces must give the hash of the whole: foo followed by bar equals foobar
  // above. The boundaries between pieces leave no trace in the result.
  ContentHash pieces;
  pieces.add("foo");
  pieces.add("bar");
  EXPECT_EQ(pieces.text(), "85944171f73967e8");
}

TEST(MapFormat, ReadsWhatItWrites) {
  SourceMap map;
  std::string error;
  // The fields are checked one by one before the map is written again. The round trip alone would
  // not notice a reader and a writer that both swapped line and column.
  ASSERT_TRUE(parse_map(kTwoInstructionsAndCells, map, error)) << error;
  EXPECT_EQ(map.source_name, "dir/s.asm");
  ASSERT_EQ(map.places.size(), 2u);
  EXPECT_EQ(map.places[0].line, 1);
  EXPECT_EQ(map.places[0].column, 3);
  EXPECT_EQ(map.places[0].labels, (std::vector<std::string>{"start", "again"}));
  EXPECT_TRUE(map.places[1].labels.empty());
  ASSERT_EQ(map.cells.size(), 2u);
  EXPECT_EQ(map.cells[1].name, "buf");
  EXPECT_EQ(map.cells[1].address, 8388600);
  EXPECT_EQ(map.cells[1].length, 8);
  EXPECT_EQ(map.source_hash, "0123456789abcdef");
  EXPECT_EQ(map.program_hash, "fedcba9876543210");
  EXPECT_EQ(map_text(map), kTwoInstructionsAndCells);
}

TEST(MapFormat, RefusesAMalformedMapNamingTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 1: the map is empty"},
      {"regmachine-map 3\n",
       "line 1: not a map of version 2 (it must begin with \"regmachine-map 2\"), nor of version 1 (it must begin "
       "with \"regmachine-map 1\")"},
      {"regmachine-map 2\ns\t0123\n", "line 2: an s record has one hash"},
      {"regmachine-map 2\nm\t0123456789ABCDEF\n", "line 2: an m record has one hash"},
      {"regmachine-map 1\n\ni\t2\t1\t1\t\n", "line 3: instruction 2 out of order"},
      {"regmachine-map 1\ni\t1\t0\t1\t\n", "line 2: line and column start at 1"},
      {"regmachine-map 1\nc\tx\t1\t0\n", "line 2: address or length out of range"},
      {"regmachine-map 1\nf\ta\tb\n", "line 2: an f record has one field"},
      {"regmachine-map 1\nx\n", "line 2: unknown record \"x\""},
  };
  // Map and error are new for each row, so a message left by one row cannot satisfy the next. The
  // text is printed on failure because the rows have no names.
  for (const auto& [text, expected] : cases) {
    SourceMap map;
    std::string error;
    EXPECT_FALSE(parse_map(text, map, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

TEST(MapFormat, NamesPlacesLabelsAndCells) {
  const SourceMap map = two_instructions_and_cells();
  // Asserted because the next line dereferences the pointer. Instruction numbers start at 1, so in
  // a map of two places both 0 and 3 lie outside and give null.
  ASSERT_NE(place_of(map, 2), nullptr);
  EXPECT_EQ(place_of(map, 2)->line, 2);
  EXPECT_EQ(place_of(map, 0), nullptr);
  EXPECT_EQ(place_of(map, 3), nullptr);
  EXPECT_EQ(instruction_of_label(map, "again"), 1);
  // 0 can stand for an unknown label because no instruction has that number.
  EXPECT_EQ(instruction_of_label(map, "nowhere"), 0);
  EXPECT_EQ(cell_name(map, 0), "n");
  // An address inside an array is named by its offset: 8388603 - 8388600 = 3. At offset 0 the bare
  // name is used, and an address that belongs to no cell gives an empty string.
  EXPECT_EQ(cell_name(map, 8388603), "buf+3");
  EXPECT_EQ(cell_name(map, 1), "");
}

// --- diagnostics ---

class Diagnostic : public ::testing::TestWithParam<Case> {};

// A failed assembly must hand out nothing partial: machine text, map text and map in memory are
// all empty, so a caller cannot pick up half a program by overlooking ok.
TEST_P(Diagnostic, IsReportedInTheCompilersForm) {
  const Case& c = GetParam();
  const AssemblyResult r = assemble("d.asm", c.source);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.machine_text, "");
  EXPECT_EQ(r.map_text, "");
  EXPECT_TRUE(r.map.source_name.empty() && r.map.places.empty() && r.map.cells.empty());
  // The whole report is compared, which also shows that one mistake does not set off further
  // messages. Columns count bytes from 1, but the caret line copies tabs and uses one space for
  // each character before the caret. In CaretUnderTabsAndUtf8 the error is at byte column 24, yet
  // the caret follows a tab, 12 spaces, a tab and 7 spaces, because each accented letter takes two
  // bytes but one position.
  EXPECT_EQ(r.diagnostics, c.expected);
}

// One case per message of docs/assembly.md, in the order of its table.
INSTANTIATE_TEST_SUITE_P(
    Table, Diagnostic,
    ::testing::Values(
        Case{"UnknownName", "halt\n  jmp @ nowhere\n",
             "d.asm:2:9: error: unknown name 'nowhere'\n  jmp @ nowhere\n        ^\n"},
        Case{"UnknownNameInASum", ".cell t\nputi $ t+ofset\n",
             "d.asm:2:10: error: unknown name 'ofset'\nputi $ t+ofset\n         ^\n"},
        Case{"DuplicateName", ".cell x\nx: halt\n",
             "d.asm:2:1: error: duplicate name 'x'\nx: halt\n^\n"
             "d.asm:1:7: note: 'x' is first defined here\n.cell x\n      ^\n"},
        Case{"NotAName", "2nd: halt\n",
             "d.asm:1:1: error: '2nd' is not a name: a letter or '_', then letters, digits, '_'\n2nd: halt\n^\n"},
        Case{"InstructionAsName", ".cell print\n",
             "d.asm:1:7: error: 'print' is an instruction and cannot be a name\n.cell print\n      ^\n"},
        Case{"ValueOutside32Bits", "= $ 0 @ 2147483648\n",
             "d.asm:1:9: error: value 2147483648 is outside 32 bits (-2147483648 to 2147483647)\n"
             "= $ 0 @ 2147483648\n        ^\n"},
        Case{"SumOutside32Bits", ".const BIG 2147483647\nputi @ BIG+1\n",
             "d.asm:2:8: error: value 2147483648 is outside 32 bits (-2147483648 to 2147483647)\n"
             "puti @ BIG+1\n       ^\n"},
        Case{"LeadingZero", "putc @ 010\n",
             "d.asm:1:8: error: a number has no leading zeros: '010'\nputc @ 010\n       ^\n"},
        Case{"MinusZero", "putc @ 1+-0\n",
             "d.asm:1:10: error: '-0' is not a number; write 0\nputc @ 1+-0\n         ^\n"},
        Case{"NotATerm", "putc @ +5\n",
             "d.asm:1:8: error: expected a number, a name or a character constant in '+5', found '+'\n"
             "putc @ +5\n       ^\n"},
        Case{"TermsNotJoined", "putc @ 5x\n",
             "d.asm:1:9: error: unexpected 'x' in value '5x'; terms are joined by '+' or '-'\nputc @ 5x\n        ^\n"},
        Case{"UnterminatedString", "print \"ok\n",
             "d.asm:1:7: error: missing terminating \" character\nprint \"ok\n      ^\n"},
        Case{"UnterminatedCharacter", "putc @ 'a\n",
             "d.asm:1:8: error: missing terminating ' character\nputc @ 'a\n       ^\n"},
        Case{"EmptyCharacter", "putc @ ''\n", "d.asm:1:8: error: empty character constant\nputc @ ''\n       ^\n"},
        Case{"LongCharacter", "putc @ 'ab'\n",
             "d.asm:1:8: error: a character constant holds one byte\nputc @ 'ab'\n       ^\n"},
        Case{"UnknownEscape", "print \"a\\qb\"\n",
             "d.asm:1:9: error: unknown escape sequence '\\q'\nprint \"a\\qb\"\n        ^\n"},
        Case{"ShortHexEscape", "putc @ '\\x4'\n",
             "d.asm:1:9: error: '\\x' needs two hexadecimal digits\nputc @ '\\x4'\n        ^\n"},
        Case{"NotAString", "print ok\n", "d.asm:1:7: error: expected a string after 'print'\nprint ok\n      ^\n"},
        Case{"NoStringBeforeTheNextLine", "print\nhalt jmp @ y\n",
             "d.asm:2:1: error: expected a string after 'print'\nhalt jmp @ y\n^\n"
             "d.asm:2:12: error: unknown name 'y'\nhalt jmp @ y\n           ^\n"},
        Case{"TextAfterString", "print \"ok\"x\n",
             "d.asm:1:11: error: unexpected text after the string\nprint \"ok\"x\n          ^\n"},
        Case{"UnknownInstruction", "  PUTC @ 1\n", "d.asm:1:3: error: unknown instruction 'PUTC'\n  PUTC @ 1\n  ^\n"},
        Case{"OperandTooMany", "putc @ 1 @ 2\n",
             "d.asm:1:10: error: expected an instruction, found the mode '@'; has the instruction before it an "
             "operand too many?\nputc @ 1 @ 2\n         ^\n"},
        Case{"GluedMode", "putc $buf\n",
             "d.asm:1:6: error: write a blank between the mode '$' and its value\nputc $buf\n     ^\n"},
        // The next line is read as the next instruction, so it is judged too.
        Case{"MissingMode", "= $ 0\nputc @ x\n",
             "d.asm:2:1: error: expected an operand of '=': a mode '@', '$' or '#', found 'putc'\nputc @ x\n^\n"
             "d.asm:2:8: error: unknown name 'x'\nputc @ x\n       ^\n"},
        Case{"ExpansionWithAnOperandTooFew", "mod $ 1 @ 2\nhalt\n",
             "d.asm:2:1: error: expected an operand of 'mod': a mode '@', '$' or '#', found 'halt'\nhalt\n^\n"},
        Case{"EndInsideInstruction", "halt\n+ $ 1\n",
             "d.asm:2:1: error: the file ends before the operands of '+' are complete\n+ $ 1\n^\n"},
        Case{"EndBeforeValue", "puti $",
             "d.asm:1:6: error: the file ends before the value of this operand\nputi $\n     ^\n"},
        Case{"UnknownDirective", ".data x\n",
             "d.asm:1:1: error: unknown directive '.data'; the directives are .const, .cell, .array\n.data x\n^\n"},
        Case{"DirectiveArgumentMissing", ".const N\n",
             "d.asm:1:1: error: a value is missing after '.const'\n.const N\n^\n"},
        Case{"DirectiveTooLong", ".cell x y\n",
             "d.asm:1:9: error: expected 'at' or '=', found 'y'\n.cell x y\n        ^\n"},
        Case{"TextAfterDirective", ".const N 1 2\n",
             "d.asm:1:12: error: unexpected '2' after the directive\n.const N 1 2\n           ^\n"},
        Case{"NotAConstantAbove", ".array t N\n.const N 2\n",
             "d.asm:1:10: error: 'N' is not a constant defined above; only those can be used here\n.array t N\n"
             "         ^\n"},
        // A constant's value is judged name by name, a resolved value's up to its first unknown name.
        Case{"EveryNameThatIsNoConstant", ".cell c\n.const N c+M\n",
             "d.asm:2:10: error: 'c' is not a constant defined above; only those can be used here\n.const N c+M\n"
             "         ^\n"
             "d.asm:2:12: error: 'M' is not a constant defined above; only those can be used here\n.const N c+M\n"
             "           ^\n"},
        Case{"FirstUnknownNameOfAValue", "jmp @ a+b\n", "d.asm:1:7: error: unknown name 'a'\njmp @ a+b\n      ^\n"},
        Case{"ConstantSumOutside32Bits", ".const A -2147483648\n.const B A-1\n",
             "d.asm:2:10: error: value -2147483649 is outside 32 bits (-2147483648 to 2147483647)\n.const B A-1\n"
             "         ^\n"},
        Case{"EmptyArray", ".array t 0\n", "d.asm:1:10: error: an array has at least 1 cell\n.array t 0\n         ^\n"},
        Case{"ArrayWithoutLength", ".array t at 5\n",
             "d.asm:1:8: error: array 't' needs a length or initial values\n.array t at 5\n       ^\n"},
        Case{"NoInitialValues", ".cell x =\n",
             "d.asm:1:1: error: initial values are missing after '='\n.cell x =\n^\n"},
        Case{"TooManyInitialValues", ".array t 2 = 1 2 3\n",
             "d.asm:1:8: error: array 't' has 2 cells but 3 initial values\n.array t 2 = 1 2 3\n       ^\n"},
        Case{"CellOutsideMemory", ".cell x at -1\n",
             "d.asm:1:7: error: cell 'x' at -1 does not fit in memory (0 to 8388607)\n.cell x at -1\n      ^\n"},
        Case{"ArrayPastTheEnd", ".array t 2 at 8388607\n",
             "d.asm:1:8: error: array 't' of 2 cells at 8388607 does not fit in memory (0 to 8388607)\n"
             ".array t 2 at 8388607\n       ^\n"},
        Case{"NoRoomLeft", ".array big 8388000\n.array more 1000\n",
             "d.asm:2:8: error: array 'more' of 1000 cells does not fit in memory (0 to 8388607) after the cells "
             "placed before it\n.array more 1000\n       ^\n"},
        Case{"TooManyInstructions", ".array t 10000 = \"" + std::string(10000, 'x') + "\"\nhalt\n",
             "d.asm:2:1: error: more than 10000 instructions: the program has 10001\nhalt\n^\n"},
        Case{"CaretUnderTabsAndUtf8", "\tprint \"\xc3\xa9t\xc3\xa9\" \tjmp @ l\xc3\xa0\n",
             "d.asm:1:24: error: unexpected '\xc3' in value 'l\xc3\xa0'; terms are joined by '+' or '-'\n"
             "\tprint \"\xc3\xa9t\xc3\xa9\" \tjmp @ l\xc3\xa0\n\t            \t       ^\n"},
        Case{"CarriageReturnIsNotShown", "jmp @ x\r\n", "d.asm:1:7: error: unknown name 'x'\njmp @ x\n      ^\n"},
        Case{"InSourceOrder", "jmp @ a\n.foo\n",
             "d.asm:1:7: error: unknown name 'a'\njmp @ a\n      ^\n"
             "d.asm:2:1: error: unknown directive '.foo'; the directives are .const, .cell, .array\n.foo\n^\n"}),
    name_of);

// Sixty lines with one error each: bad50 is the last one reported, bad51 must not appear at all,
// and a closing line without a position says that the report was cut short.
TEST(Diagnostic, ErrorsStopAtTheCap) {
  std::string source;
  for (int i = 1; i <= 60; ++i) source += "bad" + std::to_string(i) + "\n";
  const AssemblyResult r = assemble("d.asm", source);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("d.asm:50:1: error: unknown instruction 'bad50'\n"), std::string::npos);
  EXPECT_EQ(r.diagnostics.find("bad51"), std::string::npos);
  const std::string tail = "d.asm: error: too many errors, stopping after 50\n";
  // Guards the subtraction below. With a report shorter than the tail, the unsigned difference
  // would wrap round and substr would throw instead of giving a readable failure.
  ASSERT_GE(r.diagnostics.size(), tail.size());
  EXPECT_EQ(r.diagnostics.substr(r.diagnostics.size() - tail.size()), tail);
}

TEST(Diagnostic, ALongLineIsShownAroundTheColumn) {
  // The source line has far more than 2000 characters of padding and comment, of which 512 are
  // shown: 249 blanks, 9 characters of code and 254 of the comment. The x at column 1007 becomes
  // the 256th character shown, so the caret needs 255 spaces. The reported column remains that of
  // the full line.
  const AssemblyResult r = assemble("d.asm", std::string(1000, ' ') + "jmp @ x ;" + std::string(1000, 'c') + "\n");
  EXPECT_EQ(r.diagnostics, "d.asm:1:1007: error: unknown name 'x'\n" + std::string(249, ' ') + "jmp @ x ;" +
                               std::string(254, 'c') + "\n" + std::string(255, ' ') + "^\n");
}

TEST(Diagnostic, ALongTokenIsCutInTheMessage) {
  // The name is cut to 61 characters plus three dots, 64 in all, but only inside the message. The
  // echoed source line still shows all 100.
  const std::string token(100, 'x');
  const AssemblyResult r = assemble("d.asm", token + "\n");
  EXPECT_EQ(r.diagnostics,
            "d.asm:1:1: error: unknown instruction '" + std::string(61, 'x') + "...'\n" + token + "\n^\n");
}

TEST(Diagnostic, ErrorsAfterAFailedLineAreStillFound) {
  // Reading resumes after an error: the correct second line draws no message and the third is
  // still judged. There the missing term is reported at column 9, one past the end of the line,
  // because the minus sign at column 8 has nothing after it.
  const AssemblyResult r = assemble("d.asm", "putc @ 1 2\nputc @ 3\nputc $ -\n");
  EXPECT_EQ(r.diagnostics,
            "d.asm:1:10: error: unknown instruction '2'\nputc @ 1 2\n         ^\n"
            "d.asm:3:9: error: expected a number, a name or a character constant in '-', found nothing\n"
            "putc $ -\n        ^\n");
}

// --- the linter ---

class Lint : public ::testing::TestWithParam<Case> {};

TEST_P(Lint, Warns) {
  const Case& c = GetParam();
  const LintResult r = lint("l.asm", c.source);
  // An empty report and clean have to agree. Errors count against clean just as warnings do, as
  // the row ErrorsComeInstead shows: its source does not assemble, and the errors take the place
  // of the warnings.
  EXPECT_EQ(r.clean, c.expected.empty());
  EXPECT_EQ(r.diagnostics, c.expected);
}

// Warnings use the numbering of the finished program. In NeverRun, print gives instructions 3 and
// 4, so the unreachable stretch is 2 to 4 and is reported once, at its first instruction. A jump
// through a cell may go anywhere, so once one can be reached nothing is called unreachable; one
// that cannot be reached opens no path. Rows with an empty expectation matter as much as the
// others: they hold the linter back from valid idioms such as a difference of labels used as a
// count.
INSTANTIATE_TEST_SUITE_P(
    Table, Lint,
    ::testing::Values(
        Case{"CleanProgram", ".cell c\nloop: getc $ c\n== $ c @ 26 $ c\nif $ c @ -1\njmp @ loop\n", ""},
        Case{"NoInstructions", "; nothing\n", "l.asm: warning: the program has no instructions: it faults at once\n"},
        Case{"JumpOutsideTheProgram", "if $ 0 @ 3\nhalt\n",
             "l.asm:1:8: warning: jump target 3 is outside the program (1 to 2, or -1 to halt): this jump faults\n"
             "if $ 0 @ 3\n       ^\n"},
        Case{"JumpToZero", "jmp @ 0\n",
             "l.asm:1:5: warning: jump target 0 is outside the program (1 to 1, or -1 to halt): this jump faults\n"
             "jmp @ 0\n    ^\n"},
        Case{"JumpNeverTakenIsNotJudged", "if @ 0 @ 7\nif @ 0 $ -5\nhalt\n", ""},
        Case{"ImmediateDestination", "getc @ 5\n= @ 1 @ 2\n+ @ 1 @ 2 @ 3\nhalt\n",
             "l.asm:1:6: warning: the destination is a constant ('@'): writing it faults\ngetc @ 5\n     ^\n"
             "l.asm:2:3: warning: the destination is a constant ('@'): writing it faults\n= @ 1 @ 2\n  ^\n"
             "l.asm:3:11: warning: the destination is a constant ('@'): writing it faults\n+ @ 1 @ 2 @ 3\n"
             "          ^\n"},
        Case{"CallIntoAConstant", "call @ s @ 9\ns: halt\n",
             "l.asm:1:10: warning: the destination is a constant ('@'): writing it faults\ncall @ s @ 9\n"
             "         ^\n"},
        Case{"AddressOutsideMemory", "= $ -5 @ 1\nputi # 8388608\nputi $ 8388607\nhalt\n",
             "l.asm:1:3: warning: address -5 is outside memory (0 to 8388607): this faults\n= $ -5 @ 1\n  ^\n"
             "l.asm:2:6: warning: address 8388608 is outside memory (0 to 8388607): this faults\nputi # 8388608\n"
             "     ^\n"},
        Case{"ZeroDivisor", ".cell x\n/ $ x @ 0 $ x\nhalt\n",
             "l.asm:2:7: warning: the divisor is the constant 0: this division faults\n/ $ x @ 0 $ x\n      ^\n"},
        Case{"NeverRun", "jmp @ end\nputc @ 1\nprint \"ab\"\nend: halt\nputc @ 2\n",
             "l.asm:2:1: warning: instructions 2 to 4 can never run\nputc @ 1\n^\n"
             "l.asm:5:1: warning: instruction 6 can never run\nputc @ 2\n^\n"},
        Case{"ComputedJumpReachesEverything", ".cell r\ncall @ s $ r\nhalt\nputc @ 1\ns: ret $ r\n", ""},
        Case{"UnreachableComputedJumpReachesNothing", "halt\njmp $ 0\n",
             "l.asm:2:1: warning: instruction 2 can never run\njmp $ 0\n^\n"},
        Case{"RunsPastTheEnd", "getc $ 0\nif $ 0 @ 1\n",
             "l.asm:2:1: warning: the run can go on past the last instruction, which faults: end with 'halt' or "
             "a jump\nif $ 0 @ 1\n^\n"},
        Case{"PlainMachineText", "= $ -5 @ 1 if @ 1 @ 0",
             "l.asm:1:3: warning: address -5 is outside memory (0 to 8388607): this faults\n= $ -5 @ 1 if @ 1 @ 0\n"
             "  ^\n"
             "l.asm:1:19: warning: jump target 0 is outside the program (1 to 2, or -1 to halt): this jump faults\n"
             "= $ -5 @ 1 if @ 1 @ 0\n                  ^\n"},
        Case{"ErrorsComeInstead", "jmp @ x\nputc @ 1\n", "l.asm:1:7: error: unknown name 'x'\njmp @ x\n      ^\n"},
        // What a name is: a label is no cell, a cell no jump target.
        Case{"LabelAsTheCellOfAJump", ".cell t\nright: getc $ t\nif $ t $ right\nhalt\n",
             "l.asm:3:8: warning: the jump target is read from cell 1, which no instruction writes: it holds 0, and "
             "a jump to 0 faults\nif $ t $ right\n       ^\n"
             "l.asm:3:10: warning: 'right' is a label, but '$' uses it as a cell: this is cell 1, not instruction "
             "1; to jump to the label, write '@'\nif $ t $ right\n         ^\n"},
        Case{"LabelAsADestination", ".cell x\nloop: == $ x @ 5 $ loop\nif $ x @ loop\nhalt\n",
             "l.asm:2:20: warning: 'loop' is a label, but '$' uses it as a cell: this is cell 1, not instruction 1\n"
             "loop: == $ x @ 5 $ loop\n                   ^\n"},
        Case{"LabelAsAPointer", "loop: puti # loop+1\nhalt\n",
             "l.asm:1:14: warning: 'loop' is a label, but '#' uses it as a cell: this is cell 2, not instruction 2\n"
             "loop: puti # loop+1\n             ^\n"},
        Case{"CellAsAJumpTarget", ".cell pad\n.cell rp\ngetc $ pad\nif $ pad @ rp\nret @ rp\n",
             "l.asm:4:12: warning: 'rp' is a cell, but '@' makes it the jump target: this jumps to instruction 1, "
             "its address; to jump to the number it holds, write '$'\nif $ pad @ rp\n           ^\n"
             "l.asm:5:7: warning: 'rp' is a cell, but '@' makes it the jump target: this jumps to instruction 1, "
             "its address; to jump to the number it holds, write '$'\nret @ rp\n      ^\n"},
        Case{"ArrayAsAJumpTarget", ".array table 3\ngetc $ table\njmp @ table+1\n",
             "l.asm:3:7: warning: 'table' is an array, but '@' makes it the jump target: this jumps to instruction "
             "1, its address; to jump to the number it holds, write '$'\njmp @ table+1\n      ^\n"},
        Case{"JumpThroughAnUnwrittenCell", ".cell r\n.cell t\ncall @ sub $ t\nhalt\nsub: ret $ r\n",
             "l.asm:5:10: warning: the jump target is read from cell 'r' (0), which no instruction writes: it "
             "holds 0, and a jump to 0 faults\nsub: ret $ r\n         ^\n"},
        Case{"JumpThroughAnUnwrittenNumberedCell", "getc $ 0\nif $ 0 $ 7\nhalt\n",
             "l.asm:2:8: warning: the jump target is read from cell 7, which no instruction writes: it holds 0, and "
             "a jump to 0 faults\nif $ 0 $ 7\n       ^\n"},
        Case{"JumpThroughACellTheInputWrites", ".cell r\ngetc $ r\nret $ r\n", ""},
        Case{"JumpThroughACellAnInitialValueWrites", ".cell r = done\njmp $ r\ndone: halt\n", ""},
        Case{"AddressArithmeticIsNotJudged",
             ".cell seen\n.cell x\n.cell p\n.cell back\n+ @ seen $ x $ p\n= # p @ 1\n= $ back @ there\n"
             "jmp $ back\nthere: halt\n",
             ""},
        Case{"ADifferenceOfLabelsIsACount", ".array buf 4\nputi $ buf+end-start\nstart: end: halt\n", ""},
        Case{"ExpansionsLintClean",
             ".cell x\ngetc $ x\nmod $ x @ 3 $ x\nabs $ x $ x\nneg $ x $ x\nifz $ x @ -1\nhalt\n", ""}),
    name_of);

}  // namespace
