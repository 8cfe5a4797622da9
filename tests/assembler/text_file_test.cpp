// Reading the setter's text files: whole up to the cap and refused past it,
// or only as far as the lines to be shown.
#include "text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

// Exercises two readers that share one cap, kMaxTextFileBytes, on temporary files, missing paths
// and the endless /dev/zero. read_text_file takes a file whole or returns false with the reason in
// its last argument. read_first_lines has no way to report a failure and cuts at the cap instead
// of refusing.
TEST(TextFile, IsReadWholeUpToTheCapAndRefusedPastIt) {
  TempDir dir;
  std::string text, failure;
  const std::string at_cap = dir.write("at_cap", std::string(kMaxTextFileBytes, 'x'));
  ASSERT_TRUE(read_text_file(at_cap, text, failure)) << failure;
  // Spelt as a literal, 16 << 20 = 16777216, so that changing the constant without the "16 MiB" in
  // the message fails here.
  EXPECT_EQ(text.size(), std::size_t{16} << 20);

  const std::string past_cap = dir.write("past_cap", std::string(kMaxTextFileBytes + 1, 'x'));
  EXPECT_FALSE(read_text_file(past_cap, text, failure));
  EXPECT_EQ(failure, "cannot read " + past_cap + ": longer than 16 MiB, the most a source or a map may be");
}

TEST(TextFile, ADeviceWithoutEndIsRefusedAtTheCap) {
  std::string text, failure;
  EXPECT_FALSE(read_text_file("/dev/zero", text, failure));
  EXPECT_EQ(failure, "cannot read /dev/zero: longer than 16 MiB, the most a source or a map may be");
  EXPECT_LE(text.size(), kMaxTextFileBytes);
}

TEST(TextFile, FailuresSayWhy) {
  std::string text, failure;
  EXPECT_FALSE(read_text_file("/nonexistent/x.asm", text, failure));
  EXPECT_EQ(failure, "cannot open /nonexistent/x.asm: No such file or directory");
  // Linux lets a directory be opened for reading and fails only the read itself, hence "cannot
  // read" here and "cannot open" above.
  EXPECT_FALSE(read_text_file("/", text, failure));
  EXPECT_EQ(failure, "cannot read /: Is a directory");
}

TEST(FirstLines, AreReadOnlyAsFarAsAsked) {
  TempDir dir;
  const std::string path = dir.write("src.asm", "one\ntwo\nthree\nfour");
  EXPECT_EQ(read_first_lines(path, 0), "");
  EXPECT_EQ(read_first_lines(path, 2), "one\ntwo\n");
  EXPECT_EQ(read_first_lines(path, 9), "one\ntwo\nthree\nfour");
  EXPECT_EQ(read_first_lines("/nonexistent/x.asm", 3), "");
}

TEST(FirstLines, NeverPassTheCap) {
  // Zero bytes hold no newline, so the first line never ends and only the cap stops the reading.
  EXPECT_EQ(read_first_lines("/dev/zero", 1).size(), kMaxTextFileBytes);
  TempDir dir;
  const std::string path = dir.write("long", std::string(kMaxTextFileBytes + 10, 'x') + "\nmore\n");
  EXPECT_EQ(read_first_lines(path, 2), std::string(kMaxTextFileBytes, 'x'));
}

}  // namespace
