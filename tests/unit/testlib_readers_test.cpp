// The checking library's readers on files: tokens, integers, characters,
// blanks, and the verdicts of each fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "process.h"
#include "testlib.h"
#include "verdict_capture.h"

namespace {

// Every call of open() reuses the one stream, so a reference from an earlier call sees the newest
// file. Finish with one content before opening the next.
class Readers : public ::testing::Test {
 protected:
  // Opens `content` as the contestant's output stream, or as the input stream.
  InStream& open(const std::string& content, TMode mode = _output) {
    path_ = dir_.write("stream", content);
    stream_.open_file(path_.c_str(), mode);
    return stream_;
  }
  TempDir dir_;
  std::string path_;
  InStream stream_;
};

struct IntegerCase {
  std::string text;
  TResult result;  // _ok: `value` is read
  int value;
  std::string message;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class IntegerTokens : public Readers, public ::testing::WithParamInterface<IntegerCase> {};

// Each token is read at the very end of a file and again well inside a
// buffer, where integers are read in place.
TEST_P(IntegerTokens, ReadAsTheFormAndRangeRequire) {
  const IntegerCase& c = GetParam();
  // The padding is blank, so it must change neither the value nor the message; its size is printed
  // on failure to tell the two runs apart.
  for (const std::string& padding : {std::string(), std::string(40, ' ')}) {
    InStream& in = open(c.text + padding);
    int value = 0;
    // The closing quitf makes a successful read end in a verdict too, so both outcomes can be
    // compared by result. `value` lives outside the lambda because it is needed after the verdict
    // is raised.
    const Verdict v = verdict_of([&] {
      value = in.readInteger();
      quitf(_ok, "read");
    });
    EXPECT_EQ(v.result, c.result) << padding.size();
    if (c.result == _ok)
      EXPECT_EQ(value, c.value);
    else
      EXPECT_EQ(v.message, c.message);
  }
}

// The message tells how far a token got. A wrong form is "Expected integer", a number outside 64
// bits "Expected int64", and one that fits 64 bits but not 32 "Expected int32". The 20 digits of
// 99999999999999999999 still count as a number, while 21 digits are refused as a form. 4294967296
// is 2^32, which would turn into 0 if it were merely cut to 32 bits. Form feed, NUL and 255 are no
// blanks, so they belong to the token and spoil it.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTokens,
    ::testing::Values(IntegerCase{"0", _ok, 0, ""}, IntegerCase{" \t\r\n42\n", _ok, 42, ""},
                      IntegerCase{"-7", _ok, -7, ""}, IntegerCase{"12345678", _ok, 12345678, ""},
                      IntegerCase{"-123456789", _ok, -123456789, ""}, IntegerCase{"1000000000", _ok, 1000000000, ""},
                      IntegerCase{"-2147483647", _ok, -2147483647, ""}, IntegerCase{"987654321", _ok, 987654321, ""},
                      IntegerCase{"-1234567890", _ok, -1234567890, ""}, IntegerCase{"2000000019", _ok, 2000000019, ""},
                      IntegerCase{"4294967296", _pe, 0, "Expected int32, but \"4294967296\" found"},
                      IntegerCase{"12345678901", _pe, 0, "Expected int32, but \"12345678901\" found"},
                      IntegerCase{"1-2", _pe, 0, "Expected integer, but \"1-2\" found"},
                      IntegerCase{"-2147483648", _ok, INT32_MIN, ""}, IntegerCase{"2147483647", _ok, INT32_MAX, ""},
                      IntegerCase{"2147483648", _pe, 0, "Expected int32, but \"2147483648\" found"},
                      IntegerCase{"-2147483649", _pe, 0, "Expected int32, but \"-2147483649\" found"},
                      IntegerCase{"9223372036854775807", _pe, 0, "Expected int32, but \"9223372036854775807\" found"},
                      IntegerCase{"-9223372036854775808", _pe, 0, "Expected int32, but \"-9223372036854775808\" found"},
                      IntegerCase{"9223372036854775808", _pe, 0, "Expected int64, but \"9223372036854775808\" found"},
                      IntegerCase{"-9223372036854775809", _pe, 0, "Expected int64, but \"-9223372036854775809\" found"},
                      IntegerCase{"99999999999999999999", _pe, 0, "Expected int64, but \"99999999999999999999\" found"},
                      IntegerCase{"100000000000000000000", _pe, 0,
                                  "Expected integer, but \"100000000000000000000\" found"},
                      IntegerCase{"+5", _pe, 0, "Expected integer, but \"+5\" found"},
                      IntegerCase{"-0", _pe, 0, "Expected integer, but \"-0\" found"},
                      IntegerCase{"007", _pe, 0, "Expected integer, but \"007\" found"},
                      IntegerCase{"-", _pe, 0, "Expected integer, but \"-\" found"},
                      IntegerCase{"1\f", _pe, 0, "Expected integer, but \"1\f\" found"},
                      IntegerCase{std::string("12\0abc", 6), _pe, 0,
                                  "Expected integer, but \"" + std::string("12\0abc", 6) + "\" found"},
                      IntegerCase{"12\xff", _pe, 0, "Expected integer, but \"12\xff\" found"},
                      IntegerCase{" \n\t\r", _unexpected_eof, 0, "Unexpected end of file - int32 expected"},
                      IntegerCase{"", _unexpected_eof, 0, "Unexpected end of file - int32 expected"}));

// The reader must stop right behind the last digit, because a character read that follows has to
// see the line feed.
TEST_F(Readers, IntegerLeavesTheBlankAfterItUnread) {
  InStream& in = open("12\nx");
  // Reads outside verdict_of need a handler installed, so that an unexpected fault surfaces as an
  // exception in this test.
  set_verdict_handler(throw_verdict);
  EXPECT_EQ(in.readInteger(), 12);
  EXPECT_EQ(in.nextChar(), '\n');
  EXPECT_EQ(in.nextChar(), 'x');
}

// The head shown is 30 bytes and the tail 31. The three million bytes between them must not reach
// the message.
TEST_F(Readers, LongTokensAreShownAsHeadEllipsisAndTail) {
  const std::string head(30, 'h'), middle(3'000'000, 'm'), tail = "0123456789012345678901234567890";
  InStream& in = open(head + middle + tail + " 5");
  const Verdict v = verdict_of([&] { in.readInteger(); });
  EXPECT_EQ(v.message, "Expected integer, but \"" + head + "..." + tail + "\" found");

  // 65 bytes in all, the shortest token to be abbreviated: 30 sevens, the dots, then 30 sevens and
  // the "x".
  InStream& exactly64 = open(std::string(64, '7') + "x");
  EXPECT_EQ(verdict_of([&] { exactly64.readInteger(); }).message,
            "Expected integer, but \"" + std::string(30, '7') + "..." + std::string(30, '7') + "x\" found");
  // 64 bytes are still shown whole.
  InStream& short64 = open(std::string(64, 'q'));
  EXPECT_EQ(verdict_of([&] { short64.readInteger(); }).message,
            "Expected integer, but \"" + std::string(64, 'q') + "\" found");
}

// The token grows in pieces as the buffer refills; its last bytes must come
// out right wherever a piece ends, the end of the head included.
TEST(Tokens, KeepTheirLastBytesWhateverThePieces) {
  // With 10 bytes beyond the head, the 31-byte tail reaches back 21 bytes into it; with 80, the
  // tail lies wholly behind it.
  for (const std::size_t size : {Token::kHeadBytes + 10, Token::kHeadBytes + 80}) {
    std::string text;
    // Cycling through the alphabet makes neighbouring bytes differ, so a tail shifted by a single
    // byte shows.
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::string expected = text.substr(0, 30) + "..." + text.substr(size - 31);
    for (const std::size_t first :
         {std::size_t{1}, std::size_t{100}, Token::kHeadBytes - 1, Token::kHeadBytes, Token::kHeadBytes + 1, size}) {
      // Pieces of 1 and 5 bytes must be joined with earlier ones to make up the tail, while one of
      // 40 replaces it entirely.
      for (const std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{40}}) {
        // Over memory full of other bytes, so that nothing left unwritten can pass.
        alignas(Token) unsigned char storage[sizeof(Token)];
        std::memset(storage, 'Z', sizeof storage);
        // Written without parentheses on purpose: `Token()` might zero the members first and so
        // hide one that is left unset.
        Token& token = *new (storage) Token;
        token.append(bytes, bytes + first);
        for (std::size_t at = first; at < size; at += step) token.append(bytes + at, bytes + std::min(at + step, size));
        EXPECT_EQ(token.length(), size);
        EXPECT_EQ(token.shown(), expected) << size << " bytes: first piece " << first << ", then pieces of " << step;
      }
    }
  }
}

// Only space, tab, CR and LF end a word. NUL, 255, form feed and vertical tab are part of it, so
// 255 must not be mistaken for the end of the file.
TEST_F(Readers, WordIsTheMaximalRunOfNonBlankBytes) {
  InStream& in = open(std::string(" \r\n\ta\0\xff\f\vb c", 12));
  set_verdict_handler(throw_verdict);
  Token word = in.readWord();
  EXPECT_EQ(word.head(), std::string_view("a\0\xff\f\vb", 6));
  EXPECT_EQ(in.readWord().head(), "c");
  EXPECT_TRUE(in.seekEof());
  EXPECT_EQ(verdict_of([&] { in.readWord(); }).message, "Unexpected end of file - token expected");
}

// Both bytes of "$$" are in the class, but the pattern stands for a single character. On an output
// stream this is _wa, whereas a malformed integer is _pe.
TEST_F(Readers, PatternWordMustBeOneCharacterOfTheClass) {
  InStream& in = open("# $$");
  set_verdict_handler(throw_verdict);
  EXPECT_EQ(in.readWord("[$#@]", "").head(), "#");
  const Verdict v = verdict_of([&] { in.readWord("[$#@]", ""); });
  EXPECT_EQ(v.result, _wa);
  EXPECT_EQ(v.message, "Token \"$$\" doesn't correspond to pattern \"[$#@]\"");
}

// The same fault that is _wa on an output stream becomes _fail here, with the path added to the
// message.
TEST_F(Readers, FaultsOfTheInputStreamBecomeFailuresNamingTheFile) {
  InStream& in = open("%", _input);
  const Verdict v = verdict_of([&] { in.readWord("[$#@]", ""); });
  EXPECT_EQ(v.result, _fail);
  EXPECT_EQ(v.message, "Token \"%\" doesn't correspond to pattern \"[$#@]\" (" + path_ + ")");
}

// The file has five bytes and seven are read: the last two reads show that the end can be read
// again and again, giving 26 each time.
TEST_F(Readers, CharactersAreRawBytesWith255AndTheEndAs26) {
  InStream& in = open(std::string("a\xff\x80 \0", 5));
  const std::string expected("a\x1a\x80 \0\x1a\x1a", 7);
  std::string got;
  for (std::size_t i = 0; i < expected.size(); ++i) got += in.nextChar();
  EXPECT_EQ(got, expected);
}

// What a character read will be, without reading it: the file's own byte, or
// -1 at the end, however the read maps it.
TEST_F(Readers, PeekShowsTheFilesByteAndTheEndWithoutReading) {
  // A stored 26, a stored 255 and the end all read as 26; only the peek tells them apart. Peeking
  // twice at each place proves that it does not move on.
  InStream& in = open(std::string("\x1a\xff\0", 3));
  const int expected_peeks[] = {26, 255, 0, -1, -1};
  const char expected_reads[] = {26, 26, 0, 26, 26};
  for (std::size_t i = 0; i < std::size(expected_peeks); ++i) {
    EXPECT_EQ(in.peek_byte(), expected_peeks[i]) << i;
    EXPECT_EQ(in.peek_byte(), expected_peeks[i]) << i;
    EXPECT_EQ(in.nextChar(), expected_reads[i]) << i;
  }
}

TEST_F(Readers, SeekEofPassesOverTheFourBlanksOnly) {
  EXPECT_TRUE(open(" \t\r\n \n").seekEof());
  EXPECT_TRUE(open("").seekEof());
  EXPECT_FALSE(open("  \f").seekEof());
  EXPECT_FALSE(open("\n\xff").seekEof());
  EXPECT_FALSE(open(std::string(" \0", 2)).seekEof());
}

// Opening a missing file raises no verdict, so a caller that cares must ask is_open().
TEST_F(Readers, AMissingFileReadsAsEmpty) {
  stream_.open_file(dir_.path("missing").c_str(), _input);
  EXPECT_FALSE(stream_.is_open());
  EXPECT_TRUE(stream_.seekEof());
  EXPECT_EQ(stream_.nextChar(), 26);
}

// The fault is raised on opening, before any read. "Is a directory" is the system's own text for
// the error.
TEST_F(Readers, ADirectoryIsAReadErrorNotAnEmptyFile) {
  const std::string dir = dir_.path("");
  const Verdict v = verdict_of([&] { stream_.open_file(dir.c_str(), _output); });
  EXPECT_EQ(v.result, _fail);
  EXPECT_EQ(v.message, "Can not read from \"" + dir + "\": Is a directory");
}

struct PointsCase {
  double points;
  const char* message;
  std::string expected;
};

// 0.3 becomes "0.3" and then "0.30"; 1.0 is stripped to "1." and becomes "1.0". With an empty
// message no blank follows the number.
TEST(Verdicts, PointsTextHasTrailingZerosStrippedAndOneZeroAdded) {
  const PointsCase cases[] = {
      {0.3, "m", "0.30 m"}, {0.0, "m", "0.0 m"}, {1.0, "x y", "1.0 x y"}, {0.9, "", "0.90"}, {0.25, "q", "0.250 q"}};
  for (const PointsCase& c : cases) {
    const Verdict v = verdict_of([&] { quitp(c.points, "%s", c.message); });
    EXPECT_EQ(v.result, _points);
    EXPECT_EQ(v.message, c.expected);
    // When there is no blank, find() gives npos and substr() takes the whole text.
    EXPECT_EQ(v.points, c.expected.substr(0, c.expected.find(' ')));
  }
}

TEST(Verdicts, MessagesAreCutTo1023Bytes) {
  const std::string text(5000, 'x');
  EXPECT_EQ(verdict_of([&] { quitf(_wa, "%s", text.c_str()); }).message, std::string(1023, 'x'));
  // Skipping 4000 of the 5000 bytes leaves 1000, which is under the limit and must arrive uncut.
  EXPECT_EQ(verdict_of([&] { quitf(_wa, "%s", text.c_str() + 4000); }).message, std::string(1000, 'x'));
}

}  // namespace
