// The eval record under faults of its surroundings, for scorer and all seven
// comparators: a record is either one check's whole record or empty, and a
// check whose record is not whole never ends with its success status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "surroundings.h"

namespace {

struct Checker {
  const char* name;
  const char* path;
  const char* right_record;  // the record of the right check that each case runs
  int right_status;
  int failed_status;  // a check that could not leave its record
};

const Checker checkers[] = {
    {"scorer", SCORER, "ok there are 12 lines \"ok\"\n10\n", 0, 3},
    {"lines_text_nowhite", LINES_TEXT_NOWHITE_PATH, "Right Output!!!\n10\n", 1, 0},
    {"line_text_nowhite", LINE_TEXT_NOWHITE_PATH, "Right Output!!!\n10\n", 1, 0},
    {"lines_text_exact", LINES_TEXT_EXACT_PATH, "Right Output!!!\n10\n", 1, 0},
    {"line_text_exact", LINE_TEXT_EXACT_PATH, "Right Output!!!\n10\n", 1, 0},
    {"lines_integers", LINES_INTEGERS_PATH, "Right output!!!\n10\n", 1, 0},
    {"line_integers", LINE_INTEGERS_PATH, "Right output!!!\n10\n", 1, 0},
    {"one_integer", ONE_INTEGER_PATH, "Right output!!!\n10\n", 1, 0},
};

void PrintTo(const Checker& checker, std::ostream* os) { *os << checker.name; }

bool is_scorer(const Checker& checker) { return checker.path == std::string(SCORER); }

// Standard error when the record at `record_path` cannot be opened: scorer
// does not react, a comparator names the path.
std::string unopened_err(const Checker& checker, const std::string& record_path) {
  return is_scorer(checker) ? "" : "Can not open " + record_path + "!\n";
}

// Standard error when the record at `record_path` is refused for `rule`:
// one more line, which says why.
std::string refused_err(const Checker& checker, const std::string& record_path, const std::string& rule) {
  return unopened_err(checker, record_path) + "Refused eval record " + record_path + ": " + rule + "\n";
}

std::string checker_name(const testing::TestParamInfo<Checker>& info) { return info.param.name; }

const std::string stale_record = "an earlier record\n7\n";

std::string twelve_ok() {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "putc @ 111 putc @ 107 putc @ 10\n";
  return text + "if @ 1 @ -1\n";
}

// A directory that another user can read, with the files of a right check.
class Scratch {
 public:
  Scratch() {
    chmod(dir.path("").c_str(), 0755);
    dir.write("program", twelve_ok());
    dir.write("empty", "");
    dir.write("one", "1\n");
  }

  // The right check of `checker`; `output` in place of its output file.
  std::vector<std::string> right_check(const Checker& checker, const std::string& output = {}) const {
    if (is_scorer(checker))
      return {SCORER, dir.path("program"), output.empty() ? dir.path("empty") : output, dir.path("no-answer")};
    return {checker.path, "/no/input", output.empty() ? dir.path("one") : output, dir.path("one")};
  }

  TempDir dir;
};

class Record : public testing::TestWithParam<Checker> {
 protected:
  const Checker& checker = GetParam();
  Scratch scratch;
  CheckerSandbox sandbox{scratch.dir};

  void expect_failed_with_empty_record(const ProcessResult& run) const {
    EXPECT_EQ(run.exit_code, checker.failed_status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(sandbox.record_exists());
    EXPECT_EQ(sandbox.record(), "");
  }

  void expect_refused(const ProcessResult& run, const std::string& record_left, const std::string& rule) const {
    EXPECT_EQ(run.exit_code, checker.failed_status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refused_err(checker, sandbox.record_path(), rule));
    EXPECT_EQ(read_file(sandbox.record_path()), record_left);
  }

  void expect_right(const ProcessResult& run) const {
    EXPECT_EQ(run.exit_code, checker.right_status);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(sandbox.record(), checker.right_record);
  }
};

// ---- A record that cannot be written whole is emptied and fails the check.

TEST_P(Record, ThatLinksToAFullDeviceIsAFailure) {
  ASSERT_EQ(symlink("/dev/full", sandbox.record_path().c_str()), 0);
  const ProcessResult run = sandbox.run(scratch.right_check(checker));
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, "");
  if (!cannot_run_as_nobody(checker.path).empty()) return;
  // The link of the directory's owner is followed for every user.
  EXPECT_EQ(sandbox.run(as_nobody(scratch.right_check(checker))).exit_code, checker.failed_status);
}

TEST_P(Record, CutShortByAFileSizeLimitIsEmptied) {
  const std::size_t whole = std::string(checker.right_record).size();
  // Cut in the score line, where a part of "10" reads as a score of 1.
  for (const std::size_t limit : {whole - 2, std::size_t{0}}) {
    SCOPED_TRACE(limit);
    unlink(sandbox.record_path().c_str());
    write_file(sandbox.record_path(), stale_record);
    const FileSizeLimit file_size_limit(limit);
    expect_failed_with_empty_record(sandbox.run(scratch.right_check(checker)));
    if (cannot_run_as_nobody(checker.path).empty()) {
      write_file(sandbox.record_path(), stale_record);
      chown(sandbox.record_path().c_str(), kNobody, kNobody);
      expect_failed_with_empty_record(sandbox.run(as_nobody(scratch.right_check(checker))));
    }
  }
}

TEST_P(Record, InAFullTmpIsEmptied) {
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << "needs a private mount namespace (root)";
  const std::string tmp = sandbox.record_path().substr(0, sandbox.record_path().rfind('/'));
  const CappedTmpfs capped(tmp, 8192);
  if (!capped.mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
  // A capped tmpfs with room left holds the record as any /tmp does.
  expect_right(sandbox.run(scratch.right_check(checker)));
  ASSERT_EQ(unlink(sandbox.record_path().c_str()), 0);
  capped.fill();
  expect_failed_with_empty_record(sandbox.run(scratch.right_check(checker)));
  if (!cannot_run_as_nobody(checker.path).empty()) return;
  ASSERT_EQ(unlink(sandbox.record_path().c_str()), 0);
  expect_failed_with_empty_record(sandbox.run(as_nobody(scratch.right_check(checker))));
}

// ---- A record path that is not this check's to write is refused.

TEST_P(Record, AFifoWithoutReaderIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(sandbox.record_path().c_str(), 0600), 0);
  const ProcessResult run = sandbox.run(scratch.right_check(checker), {}, 10);
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, refused_err(checker, sandbox.record_path(), "it is a FIFO without a reader"));
}

TEST_P(Record, AFifoWithAReaderGetsTheWholeRecord) {
  ASSERT_EQ(mkfifo(sandbox.record_path().c_str(), 0600), 0);
  const int reader = open(sandbox.record_path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ProcessResult run = sandbox.run(scratch.right_check(checker), {}, 10);
  EXPECT_EQ(run.exit_code, checker.right_status);
  char received[256];
  const ssize_t n = read(reader, received, sizeof received);
  close(reader);
  EXPECT_EQ(std::string(received, n > 0 ? static_cast<std::size_t>(n) : 0), checker.right_record);
}

// In the sticky /tmp a symlink is followed only when its owner is the user
// who runs the check or the directory's owner (root here).
struct PlantedLink {
  const char* name;
  unsigned link_owner;
  bool run_as_nobody;
  bool followed;
};

const PlantedLink planted_links[] = {
    {"OtherUsersLinkRunAsRoot", kNobody, false, false},
    {"OtherUsersLinkRunAsNobody", kNobody - 1, true, false},
    {"OwnLinkRunAsNobody", kNobody, true, true},
    {"DirectoryOwnersLinkRunAsNobody", 0, true, true},
};

TEST_P(Record, ASymlinkIsFollowedOnlyWhenItsOwnerIsTrusted) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  for (const PlantedLink& link : planted_links) {
    SCOPED_TRACE(link.name);
    const std::string target = scratch.dir.write(std::string("target-") + link.name, "a file of its owner\n");
    chown(target.c_str(), kNobody, kNobody);
    unlink(sandbox.record_path().c_str());
    ASSERT_EQ(symlink(target.c_str(), sandbox.record_path().c_str()), 0);
    ASSERT_EQ(lchown(sandbox.record_path().c_str(), link.link_owner, link.link_owner), 0);
    const std::vector<std::string> check = scratch.right_check(checker);
    const ProcessResult run = sandbox.run(link.run_as_nobody ? as_nobody(check) : check);
    if (link.followed) {
      EXPECT_EQ(run.exit_code, checker.right_status);
      EXPECT_EQ(read_file(target), checker.right_record);
    } else {
      expect_refused(run, "a file of its owner\n",
                     sandbox.record_path() + " is a symlink of another user (uid " + std::to_string(link.link_owner) + ")");
    }
  }
}

TEST_P(Record, OfAnotherUserIsRefusedAndKeepsItsContent) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  write_file(sandbox.record_path(), stale_record);
  chmod(sandbox.record_path().c_str(), 0644);
  expect_refused(sandbox.run(as_nobody(scratch.right_check(checker))), stale_record,
                 "it cannot be opened for writing: Permission denied");
}

// Another user plants an empty record of their own before the check, then
// rewrites it after: the check must not have written into it.
struct Forgery {
  const char* name;
  bool check_as_nobody;  // else as root
  unsigned planter;
  const char* mode;
};

const Forgery forgeries[] = {
    {"RootCheckNobodysFile0644", false, kNobody, "644"},
    {"RootCheckNobodysFile0666", false, kNobody, "666"},
    {"NobodysCheckSecondUsersFile0644", true, kSecondUser, "644"},
    {"NobodysCheckSecondUsersFile0666", true, kSecondUser, "666"},
};

TEST_P(Record, PlantedByAnotherUserIsRefusedSoNoVerdictCanBeForged) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> plant{"/bin/sh", "-c", ": >\"$EVAL_RECORD\" && chmod \"$0\" \"$EVAL_RECORD\""};
  const std::vector<std::string> rewrite{"/bin/sh", "-c", "printf 'ok forged\\n10\\n' >\"$EVAL_RECORD\""};
  for (const Forgery& forgery : forgeries) {
    SCOPED_TRACE(forgery.name);
    unlink(sandbox.record_path().c_str());
    std::vector<std::string> planting = plant;
    planting.insert(planting.begin() + 3, forgery.mode);
    ASSERT_EQ(sandbox.run(as_user(forgery.planter, planting)).exit_code, 0);
    const std::vector<std::string> check = scratch.right_check(checker);
    expect_refused(sandbox.run(forgery.check_as_nobody ? as_nobody(check) : check), "",
                   "it is a file of another user (uid " + std::to_string(forgery.planter) + ")");
    ASSERT_EQ(sandbox.run(as_user(forgery.planter, rewrite)).exit_code, 0);
    EXPECT_EQ(sandbox.record(), "ok forged\n10\n");  // the planter's own words, under a refused check
  }
}

// The user nobody re-creates the record in a loop while root deletes it and
// runs the check, round after round. Whoever makes the file first, no round
// may end with the check's success status on a file that nobody owns, which
// its owner could rewrite at leisure.
TEST_P(Record, ReCreatedInARaceIsNeverForged) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::string> rounds{
      "/bin/sh",
      "-c",
      "stop=$1 right=$2 failed=$3 expected=$4; shift 4; forged=0 refused=0 own=0\n"
      "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "
      "'until [ -e \"$0\" ]; do : >>\"$EVAL_RECORD\"; done 2>/dev/null' \"$stop\" &\n"
      "for round in $(seq 100); do\n"
      "  rm -f \"$EVAL_RECORD\"\n"
      "  \"$@\" >/dev/null 2>&1; status=$?\n"
      "  if [ \"$status\" = \"$right\" ]; then\n"
      "    if [ \"$(stat -c %u \"$EVAL_RECORD\")\" = 0 ] && [ \"$(cat \"$EVAL_RECORD\")\" = \"$expected\" ]; then\n"
      "      own=$((own + 1))\n"
      "    else forged=$((forged + 1)); fi\n"
      "  elif [ \"$status\" = \"$failed\" ]; then refused=$((refused + 1)); fi\n"
      "done\n"
      ": >\"$stop\"; wait\n"
      "echo \"forged=$forged refused=$refused own=$own\"",
      "sh",
      scratch.dir.path("stop"),
      std::to_string(checker.right_status),
      std::to_string(checker.failed_status),
      std::string(checker.right_record).substr(0, std::string(checker.right_record).size() - 1)};
  const std::vector<std::string> check = scratch.right_check(checker);
  rounds.insert(rounds.end(), check.begin(), check.end());
  const ProcessResult run = sandbox.run(rounds, {}, 120);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::size_t refused_at = run.out.find(" refused=");
  ASSERT_NE(refused_at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(0, refused_at), "forged=0");
  // Every round either refused the planted file or wrote the check's own record.
  const int refused = std::stoi(run.out.substr(refused_at + 9));
  const int own = std::stoi(run.out.substr(run.out.find(" own=") + 5));
  EXPECT_EQ(refused + own, 100) << run.out;
  std::printf("%s: %s", checker.name, run.out.c_str());
}

TEST_P(Record, WithASecondNameIsRefused) {
  const std::string other_name = scratch.dir.write("other name", "a file kept under another name\n");
  ASSERT_EQ(link(other_name.c_str(), sandbox.record_path().c_str()), 0);
  expect_refused(sandbox.run(scratch.right_check(checker)), "a file kept under another name\n", "it has 2 names");
  EXPECT_EQ(read_file(other_name), "a file kept under another name\n");
}

// A read-only /tmp: a stale record there cannot be emptied and is refused,
// so that it never stands beside the check's status; with nothing there the
// check goes on as with any record that cannot be created.
TEST_P(Record, InAReadOnlyTmpIsRefusedWhenStale) {
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  write_file(sandbox.record_path(), stale_record);
  ProcessResult run = sandbox.run_with_read_only_tmp(scratch.right_check(checker));
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, refused_err(checker, kEvalRecord, "it cannot be opened for writing: Read-only file system"));
  EXPECT_EQ(sandbox.record(), stale_record);
  ASSERT_EQ(unlink(sandbox.record_path().c_str()), 0);
  run = sandbox.run_with_read_only_tmp(scratch.right_check(checker));
  EXPECT_EQ(run.exit_code, is_scorer(checker) ? checker.right_status : 0);
  EXPECT_EQ(run.err, unopened_err(checker, kEvalRecord));
  EXPECT_FALSE(sandbox.record_exists());
}

// Everything else that stops the open keeps the outcome of a record that
// cannot be created: scorer goes on with its verdict, a comparator says so.
TEST_P(Record, ThatCannotBeCreatedKeepsTheOutcome) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  const int status_without_record = is_scorer(checker) ? checker.right_status : 0;
  const std::string tmp = sandbox.record_path().substr(0, sandbox.record_path().rfind('/'));
  chmod(tmp.c_str(), 0755);
  ProcessResult run = sandbox.run(as_nobody(scratch.right_check(checker)));
  EXPECT_EQ(run.exit_code, status_without_record);
  EXPECT_EQ(run.err, unopened_err(checker, sandbox.record_path()));
  EXPECT_FALSE(sandbox.record_exists());
  chmod(tmp.c_str(), 01777);
  ASSERT_EQ(mkdir(sandbox.record_path().c_str(), 0777), 0);
  run = sandbox.run(scratch.right_check(checker));
  EXPECT_EQ(run.exit_code, status_without_record);
  EXPECT_EQ(run.err, unopened_err(checker, sandbox.record_path()));
}

// ---- The judge chooses the record's path with EVAL_RECORD.

std::vector<std::string> with_eval_record(const std::string& value, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"/usr/bin/env", "EVAL_RECORD=" + value};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

TEST_P(Record, GoesWhereEvalRecordSays) {
  const std::string chosen = scratch.dir.path("chosen record");
  write_file(sandbox.record_path(), stale_record);
  const ProcessResult run = sandbox.run(with_eval_record(chosen, scratch.right_check(checker)));
  EXPECT_EQ(run.exit_code, checker.right_status);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(chosen), checker.right_record);
  EXPECT_EQ(sandbox.record(), stale_record);
}

// The sandbox's directory is the checker's /tmp here, its record /tmp/_eval.score.
TEST_P(Record, AnUnsetOrEmptyEvalRecordMeansTheDefaultPath) {
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "unset");
    write_file(sandbox.record_path(), stale_record);
    const std::vector<std::string> check = scratch.right_check(checker);
    const ProcessResult run = sandbox.run_on_default_path(empty ? with_eval_record("", check) : check);
    EXPECT_EQ(run.exit_code, checker.right_status);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(sandbox.record(), checker.right_record);
  }
}

TEST_P(Record, OnTheDefaultPathNamesIt) {
  if (!CheckerSandbox::is_private()) GTEST_SKIP() << CheckerSandbox::why_shared();
  ASSERT_EQ(mkdir(sandbox.record_path().c_str(), 0755), 0);
  const ProcessResult run = sandbox.run_on_default_path(scratch.right_check(checker));
  EXPECT_EQ(run.err, unopened_err(checker, kEvalRecord));
}

TEST_P(Record, MessagesNameThePathInUse) {
  const std::string chosen = scratch.dir.path("chosen");
  ASSERT_EQ(mkdir(chosen.c_str(), 0755), 0);
  const ProcessResult run = sandbox.run(with_eval_record(chosen, scratch.right_check(checker)));
  const std::string expected_err = is_scorer(checker) ? "" : "Can not open " + chosen + "!\n";
  EXPECT_EQ(run.err, expected_err);
  EXPECT_EQ(run.exit_code, is_scorer(checker) ? checker.right_status : 0);
}

// ---- Another check's lock is waited for, two seconds at most.

TEST_P(Record, LockedByAnotherCheckIsWaitedFor) {
  write_file(sandbox.record_path(), stale_record);
  RecordLock lock(sandbox.record_path());
  ASSERT_TRUE(lock.held());
  std::thread releaser([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.release();
  });
  const ProcessResult run = sandbox.run(scratch.right_check(checker));
  releaser.join();
  expect_right(run);
}

// ---- A closed standard stream never receives the record's place.

TEST_P(Record, ClosedStandardStreamsChangeNothing) {
  for (const char* closed : {"0<&-", "1>&-", "2>&-", "0<&- 1>&- 2>&-"}) {
    SCOPED_TRACE(closed);
    const ProcessResult run = sandbox.run(with_redirections(closed, scratch.right_check(checker)));
    EXPECT_EQ(run.exit_code, checker.right_status);
    EXPECT_EQ(sandbox.record(), checker.right_record);
    const ProcessResult missing = sandbox.run(with_redirections(closed, scratch.right_check(checker, "/no/output")));
    EXPECT_EQ(missing.exit_code, is_scorer(checker) ? 2 : 0);
    EXPECT_EQ(sandbox.record(), is_scorer(checker) ? "wrong output format File not found: \"/no/output\"\n"
                                                   : "Can not open player's output file!\n0\n");
  }
}

// ---- Another local user against a judge run as root: no verdict forged,
// redirected or lost, and a refusal that says why.

// `argv` run by /bin/sh after the shell commands `before`.
std::vector<std::string> after_shell(const std::string& before, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"/bin/sh", "-c", before + " && exec \"$@\"", "sh"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

// A FIFO that nobody plants and reads from: the record must not go into it.
TEST_P(Record, AFifoOfAnotherUserWithAReaderIsRefused) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(sandbox.run(as_nobody({"/bin/sh", "-c", "mkfifo -m 0666 \"$EVAL_RECORD\""})).exit_code, 0);
  const int reader = open(sandbox.record_path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ProcessResult run = sandbox.run(scratch.right_check(checker), {}, 10);
  char received[256];
  const ssize_t n = read(reader, received, sizeof received);
  close(reader);
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, refused_err(checker, sandbox.record_path(), "it is a FIFO of another user (uid 65534)"));
  EXPECT_LE(n, 0) << std::string(received, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Nobody's directory in the record's place: a refusal, never a silent
// success without a record.
TEST_P(Record, ADirectoryOfAnotherUserIsRefused) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(sandbox.run(as_nobody({"/bin/sh", "-c", "mkdir \"$EVAL_RECORD\""})).exit_code, 0);
  const ProcessResult run = sandbox.run(scratch.right_check(checker));
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, refused_err(checker, sandbox.record_path(), "it is a directory of another user (uid 65534)"));
}

// A judge with umask 000 still makes a record that only it can write.
TEST_P(Record, IsMadeWithMode0644WhateverTheUmask) {
  for (const char* umask : {"000", "022", "077"}) {
    SCOPED_TRACE(umask);
    unlink(sandbox.record_path().c_str());
    expect_right(sandbox.run(after_shell(std::string("umask ") + umask, scratch.right_check(checker))));
    struct stat st;
    ASSERT_EQ(stat(sandbox.record_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
  if (!cannot_run_as_nobody(checker.path).empty()) return;
  const ProcessResult rewrite = sandbox.run(as_nobody({"/bin/sh", "-c", "printf 'ok forged\\n10\\n' >\"$EVAL_RECORD\""}));
  EXPECT_NE(rewrite.exit_code, 0);
  EXPECT_EQ(sandbox.record(), checker.right_record);
}

// Where EVAL_RECORD leads through a directory that nobody controls, every
// record is refused, whatever nobody planted there, and the file planted
// survives the check as it was.
struct ForeignPlace {
  const char* name;
  const char* setup;    // run as root by /bin/sh in the test's directory, $1 that directory
  const char* plant;    // run as nobody, $1 the record's path; empty for nothing planted
  const char* record;   // the record's path below the test's directory
  const char* broken;   // the rule, after the test's directory
};

const ForeignPlace foreign_places[] = {
    {"DirectoryAnyoneCanWrite", "mkdir -m 0777 open && chmod 0777 open", "", "open/record",
     "open is writable by group or others and not sticky"},
    {"DirectoryAnyoneCanWriteWithAPlantedFile", "mkdir open && chmod 0777 open", ": >\"$1\"", "open/record",
     "open is writable by group or others and not sticky"},
    {"StickyDirectoryOfAnotherUser", "mkdir sticky && chmod 1777 sticky && chown 65534:65534 sticky", ": >\"$1\"",
     "sticky/record", "sticky is owned by another user (uid 65534)"},
    {"SymlinkedDirectoryOfAnotherUser", "mkdir target && ln -s target link && chown -h 65534:65534 link", "",
     "link/record", "link is a symlink of another user (uid 65534)"},
    {"PlantedSymlinkToARootFile", "mkdir open && chmod 0777 open && echo root >rootfile",
     "ln -s \"${1%/open/record}/rootfile\" \"$1\"", "open/record", "open is writable by group or others and not sticky"},
};

TEST_P(Record, LedThroughAPlaceAnotherUserControlsIsRefused) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  for (const ForeignPlace& place : foreign_places) {
    SCOPED_TRACE(place.name);
    const TempDir base;
    chmod(base.path("").c_str(), 0755);
    ASSERT_EQ(run_process({"/bin/sh", "-c", std::string("cd \"$1\" && ") + place.setup, "sh", base.path("")}).exit_code, 0);
    const std::string record = base.path(place.record);
    if (place.plant[0] != '\0') {
      ASSERT_EQ(run_process(as_nobody({"/bin/sh", "-c", place.plant, "sh", record})).exit_code, 0);
    }
    const std::string left = read_file(record);
    const ProcessResult run = run_process(scratch.right_check(checker), {}, 60, {record, {}, false});
    EXPECT_EQ(run.exit_code, checker.failed_status);
    EXPECT_EQ(run.err, refused_err(checker, record, base.path(place.broken)));
    EXPECT_EQ(read_file(record), left);
    EXPECT_EQ(read_file(base.path("rootfile")), file_exists(base.path("rootfile")) ? "root\n" : "");
  }
}

// As the quick start does it in another user's clone: a relative record
// under a working folder of that user.
TEST_P(Record, RelativeUnderAWorkingFolderOfAnotherUserIsRefused) {
  if (const std::string why = cannot_run_as_nobody(checker.path); !why.empty()) GTEST_SKIP() << why;
  const TempDir base;
  chmod(base.path("").c_str(), 0755);
  const std::string clone = base.path("clone");
  ASSERT_EQ(mkdir(clone.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((clone + "/build").c_str(), 0755), 0);
  ASSERT_EQ(chown(clone.c_str(), kNobody, kNobody), 0);
  std::vector<std::string> in_build{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", clone + "/build"};
  const std::vector<std::string> check = scratch.right_check(checker);
  in_build.insert(in_build.end(), check.begin(), check.end());
  const ProcessResult run = run_process(in_build, {}, 60, {"build/record", {}, false});
  EXPECT_EQ(run.exit_code, checker.failed_status);
  EXPECT_EQ(run.err, refused_err(checker, "build/record", clone + " is owned by another user (uid 65534)"));
  EXPECT_FALSE(file_exists(clone + "/build/build/record"));
}

// /tmp itself, root's and sticky, stays a place for records.
TEST_P(Record, DirectlyInTmpIsWritten) {
  const std::string record = "/tmp/kit-record-test-" + std::to_string(getpid()) + "-" + checker.name;
  unlink(record.c_str());
  const ProcessResult run = run_process(scratch.right_check(checker), {}, 60, {record, {}, false});
  EXPECT_EQ(run.exit_code, checker.right_status);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(record), checker.right_record);
  unlink(record.c_str());
}

// Too few open files for the check: whichever file the limit hits, the
// check fails as the judge's, and never reads the contestant's output as
// missing.
TEST_P(Record, TooFewOpenFilesAreTheJudgesFailure) {
  if (const std::string why = why_no_open_file_limit(); !why.empty()) GTEST_SKIP() << why;
  bool limit_reported = false;
  for (int files = 3; files <= 8; ++files) {
    SCOPED_TRACE(files);
    unlink(sandbox.record_path().c_str());
    const ProcessResult run = sandbox.run(with_open_file_limit(files, scratch.right_check(checker)));
    if (could_not_load(run)) continue;
    const std::string record = sandbox.record_exists() ? sandbox.record() : "";
    EXPECT_EQ(record.find("File not found"), std::string::npos) << record;
    EXPECT_EQ(record.find("Can not open player's output file!"), std::string::npos) << record;
    if (run.exit_code == checker.right_status && record == checker.right_record) continue;
    EXPECT_EQ(run.exit_code, checker.failed_status) << record << run.err;
    if (is_scorer(checker) && record.rfind("FAIL Can not open \"", 0) == 0) {
      EXPECT_NE(record.find("\": Too many open files\n"), std::string::npos) << record;
      limit_reported = true;
    }
    if (!is_scorer(checker) && run.err.find(": Too many open files (a limit of the checker's process: no verdict)\n") !=
                                   std::string::npos) {
      EXPECT_EQ(record, "");
      limit_reported = true;
    }
  }
  EXPECT_TRUE(limit_reported);
}

INSTANTIATE_TEST_SUITE_P(AllCheckers, Record, testing::ValuesIn(checkers), checker_name);

// ---- Two checks in one /tmp: every record is one check's whole record.

TEST(Records, OfTwoChecksStartedTogetherNeverMix) {
  const Scratch scratch;
  scratch.dir.write("two", "2\n");
  const CheckerSandbox sandbox(scratch.dir);
  const Checker& scorer = checkers[0];
  const Checker& exact = checkers[3];
  const Checker& integer = checkers[7];
  const std::vector<std::string> three_ok{SCORER,
                                          scratch.dir.write("three",
                                                            "putc @ 111 putc @ 107 putc @ 10\n"
                                                            "putc @ 111 putc @ 107 putc @ 10\n"
                                                            "putc @ 111 putc @ 107 putc @ 10\n"
                                                            "if @ 1 @ -1"),
                                          scratch.dir.path("empty"), scratch.dir.path("no-answer")};
  const std::vector<std::string> wrong{exact.path, "/no/input", scratch.dir.path("one"), scratch.dir.path("two")};
  struct Race {
    std::vector<std::string> a, b;
    std::string record_a, record_b;
  };
  const Race races[] = {
      {scratch.right_check(scorer), three_ok, scorer.right_record, "points 0.30 there are 3 lines \"ok\"\n3\n"},
      {scratch.right_check(integer), wrong, integer.right_record, "Wrong Answer\n0\n"},
      {scratch.right_check(scorer), wrong, scorer.right_record, "Wrong Answer\n0\n"},
  };
  for (const Race& race : races) {
    std::vector<std::string> both{"/bin/sh", "-c", "\"$1\" \"$2\" \"$3\" \"$4\" & \"$5\" \"$6\" \"$7\" \"$8\"; wait",
                                  "sh"};
    both.insert(both.end(), race.a.begin(), race.a.end());
    both.insert(both.end(), race.b.begin(), race.b.end());
    for (int round = 0; round < 100; ++round) {
      unlink(sandbox.record_path().c_str());
      ASSERT_EQ(sandbox.run(both).exit_code, 0);
      const std::string record = sandbox.record();
      ASSERT_TRUE(record == race.record_a || record == race.record_b) << "round " << round << ": " << record;
    }
  }
}

// All eight wait at once, so that the suite waits two seconds, not sixteen.
TEST(Records, LockedForLongerAreRefusedByEveryChecker) {
  const Scratch scratch;
  const CheckerSandbox sandbox(scratch.dir);
  write_file(sandbox.record_path(), stale_record);
  const RecordLock lock(sandbox.record_path());
  ASSERT_TRUE(lock.held());
  std::string script;
  for (const Checker& checker : checkers) {
    std::string command;
    for (const std::string& arg : scratch.right_check(checker)) command += "'" + arg + "' ";
    const std::string report = scratch.dir.path(checker.name);
    script += "(" + command + "2>'" + report + ".err'; echo $? >'" + report + ".status') & ";
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(sandbox.run({"/bin/sh", "-c", script + "wait"}).exit_code, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  for (const Checker& checker : checkers) {
    SCOPED_TRACE(checker.name);
    EXPECT_EQ(read_file(scratch.dir.path(checker.name) + ".status"), std::to_string(checker.failed_status) + "\n");
    EXPECT_EQ(read_file(scratch.dir.path(checker.name) + ".err"),
              refused_err(checker, sandbox.record_path(), "it is still locked by another check after 2 seconds"));
  }
  EXPECT_EQ(read_file(sandbox.record_path()), stale_record);
}

}  // namespace
