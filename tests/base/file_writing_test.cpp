// Writing files whole or not at all: a target keeps its mode, a failed write
// (here a file-size limit, as a full disk fails a write) leaves every target
// as it was and no temporary file behind.
#include "file_writing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "child_process.h"
#include "process.h"

namespace {

// Targets are written through write_all, write_file_whole or write_files_whole, and then their
// bytes, their modes and the folder around them are checked. mode_of gives the permission bits, or
// 0 when the path cannot be examined, so a missing target also fails a comparison with 0640.
// temporaries_in looks for names starting with ".test-", which matches the tag "test" handed to
// the writers; change one without the other and the checks for leftovers would pass without
// looking at anything.
mode_t mode_of(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The names in `folder` that a writer tagged "test" could have left.
std::vector<std::string> temporaries_in(const std::string& folder) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as one without leftovers.
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir))
    if (std::string(entry->d_name).rfind(".test-", 0) == 0) found.push_back(entry->d_name);
  ::closedir(dir);
  return found;
}

TEST(WriteAll, WritesEveryByteOrSaysWhyNot) {
  TempDir dir;
  const std::string path = dir.path("all.bin");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // 300002 bytes in all; the length 2 keeps the NUL, so a writer that stopped at a NUL would lose
  // the last two bytes.
  const std::string bytes = std::string(300000, 'a') + std::string("\0z", 2);
  EXPECT_TRUE(write_all(fd, bytes));
  close(fd);
  EXPECT_EQ(read_file(path), bytes);
  // This device opens normally and fails writes with ENOSPC, which stands in for a full disk.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_FALSE(write_all(full, "x"));
  // errno is checked before close, which could overwrite it.
  EXPECT_EQ(errno, ENOSPC);
  close(full);
}

TEST(WholeWrite, ReplacesTheTargetAndKeepsItsMode) {
  TempDir dir;
  // The old text is longer than the new, so a tail left over from it would show.
  const std::string target = dir.write("out.txt", "old text, longer than the new\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::string failure;
  ASSERT_TRUE(write_file_whole(target, "new\n", "test", failure)) << failure;
  EXPECT_EQ(read_file(target), "new\n");
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_TRUE(temporaries_in(dir.path("")).empty());
}

TEST(WholeWrite, ANewFileGetsTheUmasksMode) {
  TempDir dir;
  // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The umask belongs to the
  // whole process, so it has to be put back for the tests that follow.
  const mode_t mask = ::umask(027);
  std::string failure;
  // The result is kept and asserted later, because a failing ASSERT here would return before the
  // umask is restored.
  const bool written = write_file_whole(dir.path("new.txt"), "x", "test", failure);
  ::umask(mask);
  ASSERT_TRUE(written) << failure;
  EXPECT_EQ(mode_of(dir.path("new.txt")), 0640u);
}

TEST(WholeWrite, ALinkStaysALinkToTheReplacedFile) {
  TempDir dir;
  const std::string file = dir.write("real.txt", "old");
  ASSERT_EQ(::symlink(file.c_str(), dir.path("link.txt").c_str()), 0);
  std::string failure;
  ASSERT_TRUE(write_file_whole(dir.path("link.txt"), "new", "test", failure)) << failure;
  struct stat status;
  // lstat examines the link itself; stat would follow it and report a regular file even if the
  // link had survived.
  ASSERT_EQ(::lstat(dir.path("link.txt").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(read_file(file), "new");
}

// A limit on the size of files fails the write past it, as a full disk does,
// with no signal where SIGXFSZ is ignored.
TEST(WholeWrite, AFailedWriteLeavesEveryTargetAsItWasAndNothingBehind) {
  TempDir dir;
  const std::string first = dir.write("program.txt", "old program\n");
  const std::string second = dir.write("program.map", "old map\n");
  // The limit and the ignored signal hold for a whole process, and an unprivileged process cannot
  // raise a lowered hard limit again, so this runs in a child.
  const ChildResult result = run_function([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    // 99 tells a failed setup apart from the two outcomes of the write, 0 and 1.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    std::string failure;
    // "small" fits in 1000 bytes and the 5000 of the second do not, so the failure comes from the
    // second file and must still leave the first target untouched.
    const bool written = write_files_whole({{first, "small"}, {second, std::string(5000, 'm')}}, "test", failure);
    // The child's strings are lost to the test, so the text travels over standard output into
    // result.out.
    std::fputs(failure.c_str(), stdout);
    return written ? 0 : 1;
  });
  ASSERT_EQ(result.exit_code(), 1) << result.err;
  EXPECT_EQ(result.out, "cannot write " + second + ": File too large");
  EXPECT_EQ(read_file(first), "old program\n");
  EXPECT_EQ(read_file(second), "old map\n");
  EXPECT_TRUE(temporaries_in(dir.path("")).empty());
}

TEST(WholeWrite, AFolderThatCannotBeWrittenFailsWithItsCause) {
  TempDir dir;
  const std::string first = dir.write("kept.txt", "kept\n");
  std::string failure;
  // The first target could be written and the second has no folder, so this checks that one bad
  // path holds back the good one too.
  EXPECT_FALSE(write_files_whole({{first, "new"}, {dir.path("no/such/file"), "new"}}, "test", failure));
  EXPECT_EQ(failure, "cannot write " + dir.path("no/such/file") + ": No such file or directory");
  EXPECT_EQ(read_file(first), "kept\n");
  EXPECT_TRUE(temporaries_in(dir.path("")).empty());
  // Skipping this late lets root still run the checks above.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in a folder without write permission";
  // 0500 lets the owner list and enter the folder but not create anything in it.
  ASSERT_EQ(::mkdir(dir.path("locked").c_str(), 0500), 0);
  EXPECT_FALSE(write_file_whole(dir.path("locked/x"), "x", "test", failure));
  EXPECT_EQ(failure, "cannot write " + dir.path("locked/x") + ": Permission denied");
}

TEST(WholeWrite, ATargetThatIsNoRegularFileIsWrittenDirectly) {
  std::string failure;
  EXPECT_TRUE(write_file_whole("/dev/null", "anything", "test", failure)) << failure;
  EXPECT_FALSE(write_file_whole("/dev/full", "anything", "test", failure));
  EXPECT_EQ(failure, "cannot write /dev/full: No space left on device");
}

}  // namespace
