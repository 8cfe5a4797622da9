// What CMS reads of an installed checker, under CMS's own rule for the
// texts: both streams decoded as UTF-8 (a byte sequence that is not is a
// checker failure, "Cannot decode the text."), and the first line of
// standard error, stripped, refused when it holds a character from U+0000 to
// U+0008, U+000A to U+001F or U+007F to U+00BF ("Invalid character in
// outcome"). Every message the kit can produce around a token holding each
// byte 0 to 255 must pass, or a contestant's output turns a verdict into a
// checker failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace {

// Strict UTF-8, as Python decodes it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
std::optional<std::u32string> decode_utf8(const std::string& bytes) {
  std::u32string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int more = 0;
    char32_t code = lead;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead < 0x80) {
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      more = 1, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      more = 2, code = lead & 0x0f;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      more = 3, code = lead & 0x07;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    } else {
      return std::nullopt;
    }
    if (more > 0 && i + more >= bytes.size()) return std::nullopt;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return std::nullopt;
      code = (code << 6) | (next & 0x3f);
    }
    text += code;
    i += 1 + more;
  }
  return text;
}

// Python's str.isspace().
bool is_python_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The first line as a text file's readline() gives it (a line ends at a line
// feed or a carriage return), stripped.
std::u32string first_line_stripped(const std::u32string& text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') ++end;
  std::size_t begin = 0;
  while (begin < end && is_python_space(text[begin])) ++begin;
  while (end > begin && is_python_space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Empty when CMS takes the checker's standard error; else CMS's reason.
std::string cms_refusal(const std::string& standard_error) {
  const std::optional<std::u32string> text = decode_utf8(standard_error);
  if (!text) return "Cannot decode the text.";
  for (const char32_t c : first_line_stripped(*text))
    if ((c <= 0x08) || (c >= 0x0a && c <= 0x1f) || (c >= 0x7f && c <= 0xbf))
      return "Invalid character in outcome: " + std::to_string(static_cast<std::uint32_t>(c));
  return {};
}

TEST(CmsTextRule, IsThisTestsReadingOfIt) {
  EXPECT_EQ(cms_refusal("wrong answer Wrong Answer\n"), "");
  EXPECT_EQ(cms_refusal("  x\t\n"), "");
  EXPECT_EQ(cms_refusal("caf\xc3\xa9\n"), "");  // U+00E9 is above the refused range
  EXPECT_EQ(cms_refusal("\xff\n"), "Cannot decode the text.");
  EXPECT_EQ(cms_refusal("\xc0\xaf\n"), "Cannot decode the text.");  // overlong
  EXPECT_EQ(cms_refusal("a\xe2\x82\n"), "Cannot decode the text.");  // cut short
  EXPECT_EQ(cms_refusal("20\xc2\xb0\n"), "Invalid character in outcome: 176");
  EXPECT_EQ(cms_refusal("a\x01z\n"), "Invalid character in outcome: 1");
  EXPECT_EQ(cms_refusal("a\tz\n"), "");
  EXPECT_EQ(cms_refusal("ok\rrest\x01\n"), "");  // only the first line counts
}

class CmsChecker : public testing::Test {
 protected:
  // An installed file is started as CMS starts it, which a cross build run
  // under an emulator cannot.
  void SetUp() override {
    if (std::getenv("KIT_EMULATOR") != nullptr) GTEST_SKIP() << "the installed checker cannot start under an emulator";
  }
  static void SetUpTestSuite() {
    if (std::getenv("KIT_EMULATOR") != nullptr) return;
    dir_ = new TempDir;
    const ProcessResult installed = run_process({ADAPTER, "--install", "cms", "scorer", dir_->path("")});
    ASSERT_EQ(installed.exit_code, 0) << installed.err;
    checker_ = dir_->path("check/checker");
    program_ = dir_->write("program.txt", read_file(std::string(EXAMPLES) + "/squares/program.txt"));
    answer_ = dir_->write("answer.txt", "");
  }
  static void TearDownTestSuite() { delete dir_; }

  // The check as CMS starts it: input, correct output, the contestant's output.
  static ProcessResult check(const std::string& program, const std::string& output) {
    return run_process({checker_, program, answer_, output});
  }

  static TempDir* dir_;
  static std::string checker_, program_, answer_;
};

TempDir* CmsChecker::dir_ = nullptr;
std::string CmsChecker::checker_, CmsChecker::program_, CmsChecker::answer_;

std::string byte_text(int byte) { return std::string(1, static_cast<char>(byte)); }

TEST_F(CmsChecker, TakesEveryMessageOfATokenOfTheContestant) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string output = dir_->write("output", "1\n4\nx" + byte_text(byte) + "y\n");
    const ProcessResult result = check(program_, output);
    EXPECT_EQ(result.exit_code, 0) << byte;
    EXPECT_EQ(result.out, "0.0\n") << byte;
    EXPECT_EQ(cms_refusal(result.err), "") << byte << ": " << result.err;
  }
}

TEST_F(CmsChecker, TakesEveryMessageOfAFileName) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '/') continue;
    const ProcessResult result = check(program_, dir_->path("missing" + byte_text(byte)));
    EXPECT_EQ(result.exit_code, 0) << byte;
    EXPECT_EQ(result.out, "0.0\n") << byte;
    EXPECT_EQ(cms_refusal(result.err), "") << byte << ": " << result.err;
  }
}

// A malformed program is the test's fault, a checker failure under CMS; its
// text is shown to the admins, and passes the rule as well.
TEST_F(CmsChecker, TakesEveryMessageOfATokenOfTheProgram) {
  const std::string output = dir_->write("right.out", read_file(std::string(EXAMPLES) + "/squares/right.out"));
  for (int byte = 0; byte < 256; ++byte) {
    // A mnemonic, then an operand, that holds the byte.
    for (const std::string& text : {"ge" + byte_text(byte) + "ti $1\nhalt\n", "geti $x" + byte_text(byte) + "1\nhalt\n"}) {
      const ProcessResult result = check(dir_->write("bad.txt", text), output);
      EXPECT_NE(result.exit_code, 0) << byte;
      EXPECT_EQ(result.out, "") << byte;
      EXPECT_EQ(cms_refusal(result.err), "") << byte << ": " << result.err;
    }
  }
}

}  // namespace
