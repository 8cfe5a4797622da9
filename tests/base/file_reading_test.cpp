// Reading whole files: whole up to the cap and refused past it, or only as far
// as the lines to be shown; every failure names the file and its cause.
#include "file_reading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "process.h"

namespace {

// Inputs are files in a TempDir, devices or folders; the results are compared byte for byte and
// the failure texts word for word. read_whole_file and read_whole_descriptor answer with a bool
// and fill two strings, the bytes and the failure, while read_first_lines returns a bare string,
// so a missing file and a request for no lines look alike. The shared kCap is 1 << 20 = 1048576
// bytes, and its second member is the reason that ends up after the comma in a refusal.
constexpr FileCap kCap{std::size_t{1} << 20, "the most this test reads"};

TEST(WholeFile, IsReadWholeUpToTheCapAndRefusedPastIt) {
  TempDir dir;
  std::string text, failure;
  // Exactly the cap, which pins the limit as inclusive: 1048576 bytes are read, 1048577 are
  // refused.
  const std::string at_cap = dir.write("at_cap", std::string(kCap.bytes, 'x'));
  ASSERT_TRUE(read_whole_file(at_cap, kCap, text, failure)) << failure;
  EXPECT_EQ(text, std::string(std::size_t{1} << 20, 'x'));

  const std::string past_cap = dir.write("past_cap", std::string(kCap.bytes + 1, 'x'));
  EXPECT_FALSE(read_whole_file(past_cap, kCap, text, failure));
  EXPECT_EQ(failure, "cannot read " + past_cap + ": longer than 1 MiB, the most this test reads");
}

TEST(WholeFile, KeepsEveryByte) {
  TempDir dir;
  // The explicit length 6 is needed: without it the string would end at the NUL and hold just "a".
  const std::string bytes("a\0b\r\n\xff", 6);
  std::string text, failure;
  ASSERT_TRUE(read_whole_file(dir.write("bytes", bytes), kCap, text, failure)) << failure;
  EXPECT_EQ(text, bytes);
}

TEST(WholeFile, ADeviceWithoutEndIsRefusedAtTheCap) {
  std::string text, failure;
  EXPECT_FALSE(read_whole_file("/dev/zero", kCap, text, failure));
  EXPECT_EQ(failure, "cannot read /dev/zero: longer than 1 MiB, the most this test reads");
  // The device never reports an end, so the reader has to stop by its own count; what it leaves in
  // text may not exceed the cap.
  EXPECT_LE(text.size(), kCap.bytes);
}

TEST(WholeFile, ACapOfBytesIsShownInBytesAndNoReasonAddsNothing) {
  TempDir dir;
  std::string text, failure;
  const std::string path = dir.write("five", "12345");
  // An empty reason drops the comma before it as well.
  EXPECT_FALSE(read_whole_file(path, FileCap{4, ""}, text, failure));
  EXPECT_EQ(failure, "cannot read " + path + ": longer than 4 bytes");
}

TEST(WholeFile, FailuresSayWhy) {
  std::string text, failure;
  EXPECT_FALSE(read_whole_file("/nonexistent/x.asm", kCap, text, failure));
  EXPECT_EQ(failure, "cannot open /nonexistent/x.asm: No such file or directory");
  // A folder can be opened for reading and fails at the read itself, hence "cannot read" here and
  // "cannot open" above.
  EXPECT_FALSE(read_whole_file("/", kCap, text, failure));
  EXPECT_EQ(failure, "cannot read /: Is a directory");
}

// From a descriptor: the same cap and texts, under the name given, from the
// descriptor's offset; the descriptor stays open.
TEST(WholeDescriptor, IsReadAsAFileIs) {
  TempDir dir;
  std::string text, failure;
  const int fd = open(dir.write("some", "skipped:kept").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // "skipped:" is 8 bytes long, so reading starts at "kept".
  ASSERT_EQ(lseek(fd, 8, SEEK_SET), 8);
  ASSERT_TRUE(read_whole_descriptor(fd, "the record", kCap, text, failure)) << failure;
  EXPECT_EQ(text, "kept");
  // The read above left the offset at the end. Rewound, 12 bytes lie ahead, past the cap of 4;
  // from offset 8 the remaining 4 would have fitted.
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  EXPECT_FALSE(read_whole_descriptor(fd, "the record", FileCap{4, "the most a record may be"}, text, failure));
  EXPECT_EQ(failure, "cannot read the record: longer than 4 bytes, the most a record may be");
  EXPECT_EQ(close(fd), 0);

  const int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  EXPECT_FALSE(read_whole_descriptor(zero, "/dev/zero", kCap, text, failure));
  EXPECT_EQ(failure, "cannot read /dev/zero: longer than 1 MiB, the most this test reads");
  close(zero);
  const int folder = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  EXPECT_FALSE(read_whole_descriptor(folder, "/", kCap, text, failure));
  EXPECT_EQ(failure, "cannot read /: Is a directory");
  close(folder);
}

TEST(FirstLines, AreReadOnlyAsFarAsAsked) {
  TempDir dir;
  const std::string path = dir.write("src.asm", "one\ntwo\nthree\nfour");
  EXPECT_EQ(read_first_lines(path, 0, kCap.bytes), "");
  EXPECT_EQ(read_first_lines(path, 2, kCap.bytes), "one\ntwo\n");
  // Asking for more lines than there are gives the whole file, with no line feed added after
  // "four".
  EXPECT_EQ(read_first_lines(path, 9, kCap.bytes), "one\ntwo\nthree\nfour");
  EXPECT_EQ(read_first_lines("/nonexistent/x.asm", 3, kCap.bytes), "");
}

TEST(FirstLines, NeverPassTheCap) {
  EXPECT_EQ(read_first_lines("/dev/zero", 1, kCap.bytes).size(), kCap.bytes);
  TempDir dir;
  const std::string path = dir.write("long", std::string(kCap.bytes + 10, 'x') + "\nmore\n");
  // The cap cuts inside the first line, so neither its line feed nor "more" is reached, and the
  // cut is not reported.
  EXPECT_EQ(read_first_lines(path, 2, kCap.bytes), std::string(kCap.bytes, 'x'));
}

TEST(IsDirectory, TellsAFolderFromAFile) {
  TempDir dir;
  EXPECT_TRUE(is_directory(dir.path("")));
  EXPECT_FALSE(is_directory(dir.write("file", "x")));
  EXPECT_FALSE(is_directory(dir.path("missing")));
}

}  // namespace
