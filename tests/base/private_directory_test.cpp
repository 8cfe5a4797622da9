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

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "child_process.h"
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
  int err;                // the owner's standard error
  std::string rest = {};  // what the owner said after the folder's path
};

// With `watched`, the owner waits on a watched child of its own, which
// reports its pid after the folder's path and then waits too.
Owner start_owner(bool watched = false) {
  int report[2], err[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    static ChildWatch watch;
    end_on_signals(3, "FAIL the check was ended by a signal", watched ? &watch : nullptr);
    const PrivateDirectory folder("kit-test");
    close(folder.open_file("record", O_WRONLY | O_CREAT));
    const std::string said = folder.path() + "\n";
    if (write(report[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
    if (watched) {
      ChildOptions options;
      options.watch = &watch;
      run_function(
          [&] {
            const std::string pid_line = std::to_string(getpid()) + "\n";
            if (write(report[1], pid_line.data(), pid_line.size()) < 0) return 1;
            for (;;) pause();
          },
          options);
    }
    for (;;) pause();
  }
  close(report[1]);
  close(err[1]);
  std::string said;
  char chunk[512];
  const auto lines = [&] { return static_cast<int>(std::count(said.begin(), said.end(), '\n')); };
  for (ssize_t n; lines() < (watched ? 2 : 1) && (n = read(report[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<std::size_t>(n));
  close(report[0]);
  return {pid, said.substr(0, said.find('\n')), err[0], said.substr(said.find('\n') + 1)};
}

// The owner's exit code once `signal` ended it; -1 when it ended otherwise.
int exit_code_after(const Owner& owner, int signal) {
  if (kill(owner.pid, signal) != 0) return -1;
  int status = 0;
  if (waitpid(owner.pid, &status, 0) != owner.pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(Private, AnEndingSignalRemovesTheFolderAndFails) {
  const TmpDirVariable variable(tmp);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
    SCOPED_TRACE(signal);
    const Owner owner = start_owner();
    ASSERT_TRUE(exists(owner.folder + "/record")) << owner.folder;
    EXPECT_EQ(exit_code_after(owner, signal), 3);
    EXPECT_FALSE(exists(owner.folder));
    char said[256];
    const ssize_t n = read(owner.err, said, sizeof said);
    close(owner.err);
    EXPECT_EQ(std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0), "FAIL the check was ended by a signal\n");
  }
}

// The watched child ends, and is reaped by its owner, before the folder goes:
// nothing of the check is left running.
TEST_F(Private, AnEndingSignalEndsTheWatchedChildFirst) {
  const TmpDirVariable variable(tmp);
  const Owner owner = start_owner(true);
  const pid_t child = static_cast<pid_t>(std::atoi(owner.rest.c_str()));
  ASSERT_GT(child, 0) << owner.rest;
  ASSERT_EQ(kill(child, 0), 0);
  EXPECT_EQ(exit_code_after(owner, SIGTERM), 3);
  EXPECT_FALSE(exists(owner.folder));
  const bool left_running = kill(child, 0) == 0;
  EXPECT_FALSE(left_running);
  if (left_running) kill(child, SIGKILL);
  close(owner.err);
}

}  // namespace
