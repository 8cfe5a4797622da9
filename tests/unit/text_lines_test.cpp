// The one way text is split into lines, at its edges: no text, a last line
// with and without its line feed, empty lines, carriage returns, and a walk
// stopped by its visitor.
#include "text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> seen;
  EXPECT_TRUE(for_each_line(text, [&](std::string_view line) {
    seen.emplace_back(line);
    return true;
  }));
  return seen;
}

using Lines = std::vector<std::string>;

TEST(TextLines, SplitAtLineFeedsOnly) {
  EXPECT_EQ(lines(""), Lines{});
  EXPECT_EQ(lines("\n"), Lines{""});
  EXPECT_EQ(lines("a"), Lines{"a"});
  EXPECT_EQ(lines("a\n"), Lines{"a"});
  EXPECT_EQ(lines("a\n\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(lines("a\r\nb\r"), (Lines{"a\r", "b\r"}));
  EXPECT_EQ(lines("a\n\n"), (Lines{"a", ""}));
}

TEST(TextLines, VisitorStopsTheWalk) {
  int visited = 0;
  EXPECT_FALSE(for_each_line("a\nb\nc\n", [&](std::string_view line) {
    ++visited;
    return line != "b";
  }));
  EXPECT_EQ(visited, 2);
}

}  // namespace
