// The trusted-path walk on directories of this user, of root and of another
// user, in a directory of the test's own.
#include "trusted_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "process.h"

namespace {

// A directory of the test's own, where each case builds its path.
class TrustedPath : public testing::Test {
 protected:
  // The walk judges the directories above a record too, so the test's own folder gets a fixed
  // mode; left group-writable by a loose umask, it would be refused before the directory a case is
  // about.
  void SetUp() override { chmod(dir.path("").c_str(), 0755); }

  std::string folder(const std::string& name, mode_t mode, uid_t owner = geteuid()) const {
    const std::string path = dir.path(name);
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, for example 0777 under 022 becomes 0755, so the exact mode
    // is set here.
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    if (owner != geteuid()) {
      // Giving a directory away needs root, so the tests that pass kNobody skip themselves first
      // for other users.
      EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    }
    return path;
  }

  // A refused place carries no descriptor, and its reason has to match in full, including which
  // directory or link it names.
  static void expect_refused(const TrustedPlace& place, const std::string& why) {
    EXPECT_EQ(place.status, PlaceStatus::refused);
    EXPECT_EQ(place.dir, -1);
    EXPECT_EQ(place.why, why);
  }

  // A trusted place comes with an open descriptor in dir, which the receiver has to close, as done
  // here. The name is the last part of the path, or empty when a directory was asked for.
  static void expect_trusted(const TrustedPlace& place, const std::string& name) {
    EXPECT_EQ(place.status, PlaceStatus::trusted) << place.why;
    EXPECT_GE(place.dir, 0);
    EXPECT_EQ(place.name, name);
    if (place.dir >= 0) close(place.dir);
  }

  TempDir dir;
};

bool is_root() { return geteuid() == 0; }

TEST_F(TrustedPath, TmpAndDirectoriesOfThisUserAreTrusted) {
  expect_trusted(trusted_place_of_file("/tmp/_eval.score"), "_eval.score");
  expect_trusted(trusted_directory("/tmp"), "");
  // No record is ever created, so the file itself need not exist for its place to be trusted.
  expect_trusted(trusted_place_of_file(folder("own", 0755).append("/record").c_str()), "record");
  expect_trusted(trusted_place_of_file(folder("own sticky", 01777).append("/record").c_str()), "record");
}

TEST_F(TrustedPath, ADirectoryOthersCanWriteIsRefusedUnlessSticky) {
  // 0777 opens the directory to group and others, 0775 to the group alone, 0757 to others alone;
  // either write bit is enough for a refusal.
  for (const mode_t mode : {0777, 0775, 0757}) {
    // The mode is printed in decimal, so 0777 gives "open 511"; it just keeps the names distinct.
    const std::string open = folder("open " + std::to_string(mode), mode);
    expect_refused(trusted_place_of_file((open + "/record").c_str()),
                   open + " is writable by group or others and not sticky");
    expect_refused(trusted_directory((open + "/.").c_str()), open + " is writable by group or others and not sticky");
  }
}

TEST_F(TrustedPath, ADirectoryOfAnotherUserIsRefusedEvenSticky) {
  if (!is_root()) GTEST_SKIP() << "needs root to give a directory to another user";
  // The sticky bit does not help here, because the owner of a sticky directory may still rename or
  // remove what others put in it.
  for (const mode_t mode : {0755, 01777}) {
    const std::string theirs = folder("theirs " + std::to_string(mode), mode, kNobody);
    expect_refused(trusted_place_of_file((theirs + "/record").c_str()),
                   theirs + " is owned by another user (uid 65534)");
  }
  // Above the record, too: every directory on the way counts.
  const std::string theirs = folder("theirs above", 0755, kNobody);
  // The inner directory belongs to root and would pass by itself, so the refusal has to name the
  // one above it.
  ASSERT_EQ(mkdir((theirs + "/own").c_str(), 0755), 0);
  expect_refused(trusted_place_of_file((theirs + "/own/record").c_str()),
                 theirs + " is owned by another user (uid 65534)");
}

TEST_F(TrustedPath, ASymlinkIsFollowedOnlyWhenRootOrThisUserOwnsIt) {
  if (!is_root()) GTEST_SKIP() << "needs root to give a symlink to another user";
  const std::string target = folder("target", 0755);
  const std::string own = dir.path("own link"), theirs = dir.path("their link");
  ASSERT_EQ(symlink(target.c_str(), own.c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), theirs.c_str()), 0);
  // lchown changes the link itself; chown would follow it and give away the target, which both
  // links share. With one target, the owner of the link is the sole difference between the next
  // two checks.
  ASSERT_EQ(lchown(theirs.c_str(), kNobody, kNobody), 0);
  expect_trusted(trusted_place_of_file((own + "/record").c_str()), "record");
  expect_refused(trusted_place_of_file((theirs + "/record").c_str()),
                 theirs + " is a symlink of another user (uid 65534)");
  // The record's own name: a link of another user is refused, one of root
  // is followed and its target walked by the same rule.
  expect_refused(trusted_place_of_file(theirs.c_str()), theirs + " is a symlink of another user (uid 65534)");
  // The link passes, being this user's own, and the directory it leads into is what gets refused
  // and named.
  const std::string into_open = dir.path("into open");
  ASSERT_EQ(symlink((folder("open", 0777) + "/record").c_str(), into_open.c_str()), 0);
  expect_refused(trusted_place_of_file(into_open.c_str()), dir.path("open") + " is writable by group or others and not sticky");
}

TEST_F(TrustedPath, ARelativePathCountsTheWorkingFolderAndThoseAboveIt) {
  if (!is_root()) GTEST_SKIP() << "needs root to give a directory to another user";
  const std::string theirs = folder("theirs", 0755, kNobody);
  const std::string below = theirs + "/build";
  ASSERT_EQ(mkdir(below.c_str(), 0755), 0);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(below.c_str()), 0);
  // The place is kept and judged after the return to the old folder, so that a failed check cannot
  // leave the process in the temporary one.
  const TrustedPlace place = trusted_place_of_file("record");
  ASSERT_EQ(chdir(before), 0);
  // Although just "record" was given, the reason names the parent of the working folder by its
  // absolute path.
  expect_refused(place, theirs + " is owned by another user (uid 65534)");
}

TEST_F(TrustedPath, AMissingWayIsUnreachableAndSaysWhy) {
  const TrustedPlace place = trusted_place_of_file(dir.path("no such folder/record").c_str());
  EXPECT_EQ(place.status, PlaceStatus::unreachable);
  EXPECT_EQ(place.why, dir.path("no such folder") + ": No such file or directory");
  // A path ending in a slash names no file, so it is unreachable even though the folder exists.
  EXPECT_EQ(trusted_place_of_file((dir.path("") + "/").c_str()).status, PlaceStatus::unreachable);
}

}  // namespace
