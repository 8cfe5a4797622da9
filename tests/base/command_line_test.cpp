// The tools' option parser on a table of command lines: what each reads as
// options and operands, and what it refuses; and the help made of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

// Feeds command lines to the parser and compares what it read, or its error, with expected text.
// Each Case goes through command_line::parse with the shared kTool, and shown() flattens the
// resulting Arguments into one string, so that options, values and operands are checked together
// with their order. The remaining tests cover the help text, optional values, the version line and
// the path for standard input, some with a small Tool of their own.
enum Id { kOut, kMap, kLint };

// A '\0' letter means that the option has no short form, and a null value name makes it a flag,
// which refuses "--lint=yes". A newline in the help text continues the description on an indented
// line.
constexpr command_line::Option kOptions[] = {
    {kOut, "out", 'o', "FILE", "where it goes"},
    {kMap, "map", '\0', "MAP", "the map\nin two lines"},
    {kLint, "lint", 'l', nullptr, "lint"},
};

constexpr command_line::Tool kTool{"tool", "usage: tool [options] FILE\n", kOptions, "notes\n", 2, 3};

// A row with an error leaves `read` empty, because the test compares it only when no error is
// expected.
struct Case {
  std::string name;
  std::vector<std::string> words;  // after the program's name
  std::string read;                // every option given as "SPELLING=VALUE;", then "| " and the operands, blank-ended
  std::string error = {};
  command_line::Request request = command_line::Request::run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then prints the row's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the parser read, in the form of Case::read.
std::string shown(const command_line::Arguments& a) {
  // An option is shown under its long name however it was typed, so "-ox" gives "--out=x;|". A
  // flag and an option given an empty value look alike, both ending in "=;".
  std::string text;
  for (const command_line::Given& g : a.options) text += command_line::spelling(*g.option) + "=" + g.value + ";";
  text += "|";
  for (const std::string& operand : a.operands) text += " " + operand;
  return text;
}

class Parse : public ::testing::TestWithParam<Case> {};

TEST_P(Parse, ReadsWhatTheCommandLineSays) {
  const Case& c = GetParam();
  std::vector<const char*> argv{"tool"};
  for (const std::string& w : c.words) argv.push_back(w.c_str());
  // Ends the array with a null as main's argv does, and the count passed below leaves it out: for
  // "a --lint b" the vector holds five pointers and argc is 4. The pointers borrow from the
  // strings of the parameter, which outlives the call.
  argv.push_back(nullptr);
  const command_line::Arguments a = command_line::parse(kTool, static_cast<int>(argv.size() - 1), argv.data());
  EXPECT_EQ(a.error, c.error);
  EXPECT_EQ(a.request, c.request);
  if (c.error.empty()) {
    EXPECT_EQ(shown(a), c.read);
  }
}

using command_line::Request;

// Row names become part of the test names, so they must be unique and made of letters, digits or
// underscores. Reading goes left to right and stops at the first fault or at --help or --version:
// "a --version --map" keeps the operand a and never complains that --map lacks its value, while
// "--fast --help" reports --fast.
INSTANTIATE_TEST_SUITE_P(
    Table, Parse,
    ::testing::Values(
        Case{"Nothing", {}, "|"},
        Case{"OperandsAndOptionsInAnyOrder", {"a", "--lint", "b"}, "--lint=;| a b"},
        Case{"LongValueAsNextWord", {"--map", "m", "a"}, "--map=m;| a"},
        Case{"LongValueAfterEquals", {"--map=m=n", "a"}, "--map=m=n;| a"},
        Case{"EmptyValueAfterEquals", {"--map=", "a"}, "--map=;| a"},
        Case{"ShortValueAsNextWord", {"-o", "x"}, "--out=x;|"},
        Case{"ShortValueAttached", {"-ox"}, "--out=x;|"},
        Case{"LongNameOfAShortOption", {"--out", "x"}, "--out=x;|"},
        // The value is the next word, whatever it looks like.
        Case{"ValueThatLooksLikeAnOption", {"--map", "--lint"}, "--map=--lint;|"},
        Case{"DashIsAnOperand", {"-", "--map", "-"}, "--map=-;| -"},
        Case{"DoubleDashEndsTheOptions", {"--lint", "--", "--map", "-", "--"}, "--lint=;| --map - --"},
        Case{"EmptyWordIsAnOperand", {""}, "| "},
        Case{"RepeatedOptionsAreAllKept", {"--map", "a", "--map=b", "--lint", "--lint"}, "--map=a;--map=b;--lint=;--lint=;|"},
        Case{"UnknownLong", {"--fast"}, "", "unknown option --fast"},
        Case{"UnknownLongWithValue", {"--fast=1"}, "", "unknown option --fast"},
        Case{"NoPrefixMatching", {"--li"}, "", "unknown option --li"},
        Case{"UnknownShort", {"-x"}, "", "unknown option -x"},
        Case{"ShortFlag", {"-l"}, "--lint=;|"},
        // A short option's value may be attached; flags are not grouped.
        Case{"ShortValueThatIsALetter", {"-ol"}, "--out=l;|"},
        Case{"ShortFlagsAreNotGrouped", {"-lo", "x"}, "", "unknown option -lo"},
        Case{"UnknownAfterOperands", {"a", "-q"}, "", "unknown option -q"},
        Case{"MissingLongValue", {"a", "--map"}, "", "--map needs a value"},
        Case{"MissingShortValue", {"-o"}, "", "--out needs a value"},
        Case{"ValueToAFlag", {"--lint=yes"}, "", "--lint takes no value"},
        Case{"ValueToHelp", {"--help=all"}, "", "--help takes no value"},
        Case{"HelpStopsTheReading", {"--help", "--fast"}, "|", "", Request::help},
        Case{"VersionStopsTheReading", {"a", "--version", "--map"}, "| a", "", Request::version},
        Case{"AFaultBeforeHelpIsSaid", {"--fast", "--help"}, "", "unknown option --fast"},
        Case{"HelpAfterDoubleDashIsAnOperand", {"--", "--help"}, "| --help"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Descriptions start two spaces after the widest entry: "--out FILE" has 10 characters, so with
// the indent of 2 they begin after column 14, as does the continuation line. The short letters of
// --out and --lint are not listed.
TEST(Help, ListsEveryOptionOfTheTableAndTheTwoOfEveryTool) {
  EXPECT_EQ(command_line::help_text(kTool),
            "usage: tool [options] FILE\n"
            "options:\n"
            "  --out FILE  where it goes\n"
            "  --map MAP   the map\n"
            "              in two lines\n"
            "  --lint      lint\n"
            "  --help      write this help and exit\n"
            "  --version   write the version and exit\n"
            "notes\n");
}

TEST(Help, NamesAShortOptionWithoutALongName) {
  // With a null long name the spelling falls back to the letter. "-j N" is padded to the 9
  // characters of "--version", the widest entry here.
  constexpr command_line::Option kShort[] = {{0, nullptr, 'j', "N", "jobs"}};
  const command_line::Tool tool{"t", "usage: t\n", kShort, "", 2, 2};
  EXPECT_EQ(command_line::spelling(kShort[0]), "-j");
  EXPECT_NE(command_line::help_text(tool).find("\n  -j N       jobs\n"), std::string::npos) << command_line::help_text(tool);
}

// A value that may be left out is taken only after "=": the next word stays
// an operand.
TEST(OptionalValue, IsTakenAfterEqualsAlone) {
  // The final true marks the value as one that may be left out.
  constexpr command_line::Option kAccept[] = {{0, "accept", 'a', "KINDS", "accept", true}};
  const command_line::Tool tool{"t", "usage: t\n", kAccept, "", 2, 2};
  // These lists have no closing null, so their size is argc itself. In "-ab" the b is an attached
  // value, not a second flag.
  for (const auto& [words, read] : std::vector<std::pair<std::vector<const char*>, std::string>>{
           {{"t", "--accept", "x"}, "--accept=;| x"},
           {{"t", "--accept=a,b", "x"}, "--accept=a,b;| x"},
           {{"t", "-a", "x"}, "--accept=;| x"},
           {{"t", "-ab", "x"}, "--accept=b;| x"}}) {
    const command_line::Arguments a = command_line::parse(tool, static_cast<int>(words.size()), words.data());
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(shown(a), read);
  }
  EXPECT_NE(command_line::help_text(tool).find("\n  --accept[=KINDS]  accept\n"), std::string::npos)
      << command_line::help_text(tool);
}

TEST(Version, IsTheToolsNameAndThePackagesVersion) {
  EXPECT_EQ(command_line::version_line(kTool), "tool " KIT_VERSION "\n");
}

// Only the exact word "-" is replaced; "-x" stays a file name.
TEST(PathToRead, DashIsStandardInput) {
  EXPECT_EQ(command_line::path_to_read("-"), "/dev/stdin");
  EXPECT_EQ(command_line::path_to_read("-x"), "-x");
  EXPECT_EQ(command_line::path_to_read("a.asm"), "a.asm");
}

}  // namespace
