// Finding a program in PATH, an empty entry being the current folder, and
// making a path absolute.
#include "program_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "process.h"

namespace {

// PATH set for one test, and the current folder changed, both put back after.
class InPathFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // Copied into a string, since the pointer from getenv may not outlive the setenv calls in the
    // tests.
    old_path_ = path != nullptr ? path : "";
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    old_folder_ = here;
    ASSERT_EQ(::mkdir(dir_.path("bin").c_str(), 0755), 0);
    tool_ = dir_.write("bin/tool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(tool_.c_str(), 0755), 0);
    dir_.write("bin/plain", "not executable");
    ASSERT_EQ(::chdir(dir_.path("bin").c_str()), 0);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    // Runs before the fixture's members are destroyed, so the process has left dir_ by then.
    ASSERT_EQ(::chdir(old_folder_.c_str()), 0);
  }
  TempDir dir_;
  std::string tool_, old_path_, old_folder_;
};

TEST_F(InPathFolder, AnEmptyEntryIsTheCurrentFolder) {
  // The empty entry stands in the middle, at the start and at the end. The last value is a wholly
  // empty PATH, which counts as having no entries, so nothing is found.
  for (const char* path : {"/nonexistent::/bin", ":/nonexistent", "/nonexistent:", ""}) {
    ::setenv("PATH", path, 1);
    EXPECT_EQ(find_program("tool"), *path == '\0' ? "" : "./tool") << "PATH=" << path;
  }
}

TEST_F(InPathFolder, TheFirstExecutableFileIsFoundAsWritten) {
  const std::string bin = dir_.path("bin");
  ::setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
  EXPECT_EQ(find_program("tool"), bin + "/tool");
  EXPECT_EQ(find_program("plain"), "");  // not executable
  EXPECT_EQ(find_program("missing"), "");
  EXPECT_EQ(find_program(""), "");
  ::unsetenv("PATH");
  // An unset PATH does not fall back to the current folder, although tool is there.
  EXPECT_EQ(find_program("tool"), "");
}

TEST_F(InPathFolder, ANameWithASlashIsAPathLookedUpNowhere) {
  ::setenv("PATH", "/bin", 1);
  EXPECT_EQ(find_program("./tool"), "./tool");
  // The path comes back unchanged even though nothing exists there, so a non-empty result does not
  // prove that the program exists.
  EXPECT_EQ(find_program("no/such"), "no/such");
}

TEST_F(InPathFolder, APathIsMadeAbsoluteInTheCurrentFolder) {
  char here[4096];
  // The expected folder is taken from getcwd, which resolves symlinks and so may differ from
  // dir_.path("bin").
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(absolute_path("tool"), std::string(here) + "/tool");
  EXPECT_EQ(absolute_path("/bin/sh"), "/bin/sh");
  // An empty path stays empty and does not become the current folder.
  EXPECT_EQ(absolute_path(""), "");
}

}  // namespace
