// Each way of showing bytes on the bytes that tell them apart: control bytes,
// a tab, a DEL, a byte above 127, a backslash, a quote and a blank at a
// line's end.
#include "shown_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kMixed("a\tb\n\r\x1b\x7f\xe9\\\"c \n", 13);

TEST(ShownBytes, VisibleDotsEveryControlByte) { EXPECT_EQ(visible(kMixed), "a.b....\xe9\\\"c ."); }

TEST(ShownBytes, EscapedControlsKeepTabsAndOtherBytes) {
  EXPECT_EQ(escaped_controls(kMixed), std::string("a\tb\\x0a\\x0d\\x1b\\x7f\xe9\\\"c \\x0a"));
  EXPECT_EQ(escaped_controls(std::string("\0x", 2)), "\\0x");
}

TEST(ShownBytes, OneLineEscapedShowsEveryInvisibleByte) {
  EXPECT_EQ(one_line_escaped(kMixed), "a\\tb\\n\\r\\x1b\\x7f\\xe9\\\\\"c\\x20\\n");
  EXPECT_EQ(one_line_escaped("a b "), "a b\\x20");
  EXPECT_EQ(one_line_escaped(std::string("\0", 1)), "\\x00");
}

TEST(ShownBytes, AsciiEscapedLeavesOnlyPrintableAscii) {
  EXPECT_EQ(ascii_escaped(kMixed), "a\\x09b\\x0a\\x0d\\x1b\\x7f\\xe9\\\"c \\x0a");
  EXPECT_EQ(ascii_escaped(std::string("\0\xff\xc2\xb0~", 5)), "\\x00\\xff\\xc2\\xb0~");
}

TEST(ShownBytes, QuotedCellTextOfPrintableCells) {
  const std::vector<std::int32_t> hi = {104, 105, 10, 0, 0};
  EXPECT_EQ(quoted_cell_text(hi.data(), hi.size()), "\"hi\\n\"");
  const std::vector<std::int32_t> quote = {34, 92, 9, 13};
  EXPECT_EQ(quoted_cell_text(quote.data(), quote.size()), "\"\\\"\\\\\\t\\r\"");
  for (const std::vector<std::int32_t>& none :
       {std::vector<std::int32_t>{0, 0}, {104, 0, 105}, {27}, {127}, {256}, {-1}})
    EXPECT_EQ(quoted_cell_text(none.data(), none.size()), "");
}

}  // namespace
