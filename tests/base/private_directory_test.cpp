// The private directory of a check: made only under a TMPDIR that no other
// user controls, used and removed through its descriptor, and removed when a
// signal ends its owner.
#include "private_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "folder_cleanup.h"
#include "process.h"

namespace {

// TMPDIR set for the test's lifetime, and unset again after it.
class TmpDirVariable {
 public:
  explicit TmpDirVariable(const std::string& value) { setenv("TMPDIR", value.c_str(), 1); }
  ~TmpDirVariable() { unsetenv("TMPDIR"); }
};

class Private : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir.path("").c_str(), 0755);
    mkdir(tmp.c_str(), 0700);
  }
  TempDir dir;
  const std::string tmp = dir.path("tmp");
};

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST_F(Private, IsMadeOnlyUnderATrustedTmpdir) {
  {
    const TmpDirVariable variable(tmp);
    const PrivateDirectory folder("kit-test");
    ASSERT_FALSE(folder.path().empty()) << folder.failure();
    EXPECT_EQ(folder.path().rfind(tmp + "/kit-test-", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(folder.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
  chmod(tmp.c_str(), 0777);
  const TmpDirVariable variable(tmp);
  const PrivateDirectory folder("kit-test");
  EXPECT_EQ(folder.path(), "");
  EXPECT_EQ(folder.fd(), -1);
  EXPECT_EQ(folder.failure(),
            "TMPDIR " + tmp + " cannot hold a private directory: " + tmp + " is writable by group or others and not sticky");
}

TEST_F(Private, UnderATmpdirOfAnotherUserIsAFailureNamingIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  chmod(tmp.c_str(), 01777);
  ASSERT_EQ(chown(tmp.c_str(), kNobody, kNobody), 0);
  const TmpDirVariable variable(tmp);
  const PrivateDirectory folder("kit-test");
  EXPECT_EQ(folder.path(), "");
  EXPECT_EQ(folder.failure(),
            "TMPDIR " + tmp + " cannot hold a private directory: " + tmp + " is owned by another user (uid 65534)");
}

TEST_F(Private, WithoutTmpdirIsUnderTmp) {
  unsetenv("TMPDIR");
  const PrivateDirectory folder("kit-test");
  EXPECT_EQ(folder.path().rfind("/tmp/kit-test-", 0), 0u) << folder.failure();
}

// The folder's name swapped for a symlink to a victim directory: files are
// still made in the folder itself, and the removal leaves the victim whole.
TEST_F(Private, SwappedForASymlinkNeitherLeadsElsewhereNorRemovesAnythingOutside) {
  const std::string victim = dir.path("victim"), moved = dir.path("moved");
  ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
  write_file(victim + "/precious", "kept\n");
  const TmpDirVariable variable(tmp);
  {
    const PrivateDirectory folder("kit-test");
    ASSERT_FALSE(folder.path().empty()) << folder.failure();
    close(folder.open_file("before", O_WRONLY | O_CREAT));
    EXPECT_TRUE(folder.still_in_place());
    ASSERT_EQ(rename(folder.path().c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), folder.path().c_str()), 0);
    EXPECT_FALSE(folder.still_in_place());
    const int fd = folder.open_file("precious", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "forged\n", 7), 7);
    close(fd);
    EXPECT_EQ(folder.open_file("../victim/precious", O_RDONLY), -1);
  }
  EXPECT_EQ(read_file(victim + "/precious"), "kept\n");
  EXPECT_FALSE(exists(moved + "/before"));
  EXPECT_FALSE(exists(moved + "/precious"));
}

// A child of the test makes a folder with a file and waits for a signal;
// it reports the folder's path on a pipe.
struct Owner {
  pid_t pid;
  std::string folder;
  int err;  // the owner's standard error
};

Owner start_owner() {
  int report[2], err[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    end_on_signals(3, "FAIL the check was ended by a signal");
    const PrivateDirectory folder("kit-test");
    close(folder.open_file("record", O_WRONLY | O_CREAT));
    const std::string said = folder.path() + "\n";
    if (write(report[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
    for (;;) pause();
  }
  close(report[1]);
  close(err[1]);
  std::string said;
  char chunk[512];
  for (ssize_t n; said.find('\n') == std::string::npos && (n = read(report[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<std::size_t>(n));
  close(report[0]);
  return {pid, said.substr(0, said.find('\n')), err[0]};
}

TEST_F(Private, AnEndingSignalRemovesTheFolderAndFails) {
  const TmpDirVariable variable(tmp);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
    SCOPED_TRACE(signal);
    const Owner owner = start_owner();
    ASSERT_TRUE(exists(owner.folder + "/record")) << owner.folder;
    ASSERT_EQ(kill(owner.pid, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(owner.pid, &status, 0), owner.pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(exists(owner.folder));
    char said[256];
    const ssize_t n = read(owner.err, said, sizeof said);
    close(owner.err);
    EXPECT_EQ(std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0), "FAIL the check was ended by a signal\n");
  }
}

}  // namespace
