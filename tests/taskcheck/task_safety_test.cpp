// taskcheck on task folders made to hurt the setter who checks them: files
// written outside the folder, links, a full disk, FIFOs, checks that never
// end, and a machine text left behind by its source.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "task_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs taskcheck on small folders built in temporary directories and judges it by its exit status,
// its report and what the files around the folder hold afterwards. Several tests add a harmful
// block to the two passing scorer blocks of the fixture, so the counts show that the others were
// still checked. Where a checker has to hang or print its arguments, a shell script takes its
// place through --program.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Prints "A" and a line feed, then ends.
const std::string kPrintsA = "putc @ 65\nputc @ 10\nif @ 1 @ -1\n";

TEST(TaskSafety, AReportAtAnAbsolutePathIsWrittenToTheScratchFolder) {
  TempDir dir, elsewhere;
  // The path is absolute, so the file would be overwritten if the scorer got the argument as the
  // block writes it. The report line in the expected record shows that a report was written all
  // the same.
  const std::string victim = elsewhere.write("victim.txt", "precious\n");
  write_task(
      dir, "== scorer program.txt right.out answer.txt " + victim + "\nexit 0\n\nSee file to check exit message\n" +
               "10\nreport: there are 10 lines \"ok\"\n== scorer program.txt wrong.out answer.txt\n" + kNoPointsRecord);
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(victim), "precious\n");
}

TEST(TaskSafety, TraceOutputOutsideTheFolderIsWrittenToTheScratchFolder) {
  TempDir dir;
  const std::string task = dir.path("task");
  fs::create_directory(task);
  const std::string victim = dir.write("victim.txt", "precious\n");
  write_file(task + "/a.txt", kPrintsA);
  // The block holds only its exit line. --update runs trace and fills in the rest, so the output
  // line looked for below comes from the file trace wrote, not from this text.
  write_file(task + "/expected.txt", "== trace --output ../victim.txt a.txt\nexit 0\n");
  const ProcessResult r = taskcheck({"--update", task});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(victim), "precious\n");
  // What trace wrote follows its streams.
  EXPECT_TRUE(contains(read_file(task + "/expected.txt"), "\noutput: A\\n\n")) << read_file(task + "/expected.txt");
}

// A program of the test's own in place of a kit program.
std::string fake_program(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(TaskSafety, AWrittenFileIsNamedAsTheBlockWritesIt) {
  TempDir dir, tools;
  // The path stands in the command in three forms: after a space, after an equals sign and as
  // /dev/null. The expected text repeats it as the block has it, and /dev/null gets no output
  // line.
  write_task(dir, kRightAndWrong + "== trace --output ../out.txt a.txt\nexit 0\nwriting ../out.txt\noutput: A\\n\n" +
                      "== trace --output=/x/out.txt a.txt\nexit 0\nwriting /x/out.txt\noutput: A\\n\n" +
                      "== trace --output /dev/null a.txt\nexit 0\nwriting /dev/null\n");
  // The script prints the path it was handed, so any path other than the block's own would show in
  // the record. For --output=/x/out.txt the shell strips the option's name; otherwise the second
  // argument is taken.
  const std::string trace = fake_program(
      tools, "trace",
      "case $1 in --output=*) out=${1#--output=} ;; *) out=$2 ;; esac\necho \"writing $out\"\necho A >\"$out\"\n");
  const ProcessResult r = run_process(
      {TASKCHECK, "--program", std::string("scorer=") + SCORER, "--program", "trace=" + trace, folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "passed 5, failed 0, skipped 0\n")) << r.out;
}

TEST(TaskSafety, UpdateReplacesALinkedExpectedFileAndLeavesWhatItNamed) {
  TempDir dir, elsewhere;
  write_task(dir, kRightAndWrong);
  const std::string outside = elsewhere.write("outside.txt", kRightHeader + "exit 2\nold\n");
  fs::remove(dir.path("expected.txt"));
  fs::create_symlink(outside, dir.path("expected.txt"));
  // The linked file has a block for right.out only, and an output that no block checks fails the
  // run.
  fs::remove(dir.path("wrong.out"));
  const ProcessResult r = taskcheck({"--update", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(outside), kRightHeader + "exit 2\nold\n");
  EXPECT_FALSE(fs::is_symlink(dir.path("expected.txt")));
  // The block comes from the linked file, so the link was followed for reading and replaced for
  // writing.
  EXPECT_EQ(read_file(dir.path("expected.txt")), kRightHeader + kFullMarksRecord);
  EXPECT_TRUE(
      contains(r.out, "note " + folder_of(dir) + ": " + folder_of(dir) +
                          "/expected.txt was a symbolic link: replaced by a file, what it named left as it was\n"))
      << r.out;
}

TEST(TaskSafety, AcceptReplacesALinkedSurvivorsFileAndLeavesWhatItNamed) {
  TempDir dir, elsewhere;
  write_task(dir, kRightAndWrong, kIsSeven);
  const std::string outside = elsewhere.write("outside.txt", "# kept elsewhere\n");
  fs::create_symlink(outside, dir.path("survivors.txt"));
  const ProcessResult r = run_process({TASKCHECK, "--search", "--accept", folder_of(dir)});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(read_file(outside), "# kept elsewhere\n");
  EXPECT_FALSE(fs::is_symlink(dir.path("survivors.txt")));
  const std::string kept = read_file(dir.path("survivors.txt"));
  // The old text must stay as the beginning; the larger size asked for below shows that the search
  // added something after it.
  EXPECT_EQ(kept.rfind("# kept elsewhere\n", 0), 0u) << kept;
  EXPECT_GT(kept.size(), std::string("# kept elsewhere\n").size()) << kept;
  EXPECT_TRUE(contains(
      r.out, folder_of(dir) + "/survivors.txt was a symbolic link: replaced by a file, what it named left as it was\n"))
      << r.out;
}

// Prints "A" and a line feed `lines` times.
std::string prints_many_a(int lines) {
  return "= $ 3 @ " + std::to_string(lines) + "\nputc @ 65\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 2\nif @ 1 @ -1\n";
}

TEST(TaskSafety, AFullDiskUnderUpdateLeavesExpectedTxtAsItWas) {
  TempDir dir;
  const std::string disk = dir.path("disk");
  fs::create_directory(disk);
  // Mounting needs privileges the test may not have; without them it is skipped, not failed.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=128k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs";
  const std::string before = "== run many.txt\nexit 0\n";
  write_file(disk + "/many.txt", prints_many_a(30000));
  write_file(disk + "/expected.txt", before);
  // All but a few pages taken: the new file (60 KB) cannot be written.
  std::string filler(100 * 1024, 'x');
  // Of 128 KB the filler takes 100, so at most 28 are left for a record of 30000 times two bytes.
  write_file(disk + "/filler", filler);
  const ProcessResult r = taskcheck({"--update", disk});
  const std::string after = read_file(disk + "/expected.txt");
  std::size_t left = 0;
  // Counts names that begin with a dot, which is how a leftover temporary file would show. Like
  // the read above, this has to come before the unmount, which takes the files away.
  for (const auto& entry : fs::directory_iterator(disk)) left += entry.path().filename().string()[0] == '.';
  ::umount(disk.c_str());
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "No space left on device")) << r.out;
  EXPECT_EQ(after, before);
  EXPECT_EQ(left, 0u) << "a temporary file stayed";
}

struct SpecialFileCase {
  const char* name;
  std::string block;
  std::string fifo;
};

class SpecialFiles : public ::testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFiles, AreRefusedBeforeTheCheckStarts) {
  TempDir dir;
  write_task(dir, kRightAndWrong + GetParam().block);
  ASSERT_EQ(::mkfifo(dir.path(GetParam().fifo).c_str(), 0600), 0);
  // Opening a FIFO for reading waits until a writer comes, and none does here. The limit of 20
  // seconds turns such a wait into a failed test.
  const ProcessResult r = taskcheck({folder_of(dir)}, 20);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "| observed: refused: " + GetParam().fifo + " is a FIFO, which a check may not name\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "passed 2, failed 1, skipped 0\n")) << r.out;
}

// Three ways for a block to name a file: the input of run, an assembly source with an ordinary
// program.txt beside it, and the value after the equals sign of an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFiles,
    ::testing::Values(SpecialFileCase{"StandardInputOfRun", "== run program.txt in.fifo\nexit 0\n", "in.fifo"},
                      SpecialFileCase{"AssemblySource",
                                      "== scorer program.asm right.out answer.txt\n" + kFullMarksRecord, "program.asm"},
                      SpecialFileCase{"TraceOption", "== trace --input=in.fifo program.txt\nexit 0\n", "in.fifo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskSafety, ADeviceIsRefusedAndDevNullPassesThrough) {
  TempDir dir;
  // As the report, /dev/null is let through and its record has no report line. /dev/zero, which
  // never comes to an end when read, is refused.
  write_task(
      dir, kRightAndWrong +
               "== scorer program.txt right.out answer.txt /dev/null\nexit 0\n\nSee file to check exit message\n10\n" +
               "== scorer program.txt right.out /dev/zero\nexit 0\n");
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "pass " + folder_of(dir) + ": scorer program.txt right.out answer.txt /dev/null |"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "| observed: refused: /dev/zero is a device, which a check may not name\n")) << r.out;
}

TEST(TaskSafety, ACheckThatOutlivesItsTimeIsKilledAndFails) {
  TempDir dir, tools;
  write_task(dir, kRightHeader + kFullMarksRecord);
  // The checker's child holds the pipes too: the whole group must go.
  const std::string scorer = fake_program(tools, "scorer", "sleep 1000 & sleep 1000\n");
  // taskcheck's limit is 1 second and the test's own is 30, both far below the sleeps, so a
  // process left holding the pipes would show as a failure here.
  const ProcessResult r =
      run_process({TASKCHECK, "--timeout", "1", "--program", "scorer=" + scorer, folder_of(dir)}, {}, 30);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "| observed: timed out after 1 s, and was killed\n")) << r.out;
}

TEST(TaskSafety, SigtermEndsTheChecksAndRemovesTheScratchFolder) {
  TempDir dir, tools, tmp;
  write_task(dir, kRightHeader + kFullMarksRecord);
  const std::string started = tools.path("started");
  // The process id is written under another name and then moved, so the waiting loop never finds
  // the file half written. exec keeps the id, so the one tested with kill -0 is that of the sleep.
  const std::string scorer = fake_program(
      tools, "scorer",
      "echo $$ >\"" + started + ".new\"; mv \"" + started + ".new\" \"" + started + "\"; exec sleep 1000\n");
  // taskcheck in the background, terminated once its check has started.
  const ProcessResult r =
      run_process({"/bin/sh", "-c",
                   "TMPDIR=\"$1\" \"$2\" --program scorer=\"$3\" \"$4\" & pid=$!\n"
                   "i=0; while [ ! -f \"$5\" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n"
                   "kill -TERM $pid; wait $pid; echo \"status $?\"\n"
                   "kill -0 \"$(cat \"$5\")\" 2>/dev/null && echo 'checker alive'; ls \"$1\"",
                   "sh", folder_of(tmp), TASKCHECK, scorer, folder_of(dir), started},
                  {}, 30);
  // The loop gives up after 2000 waits of 0.01 s, about 20 seconds; this tells a check that
  // started from one that never did.
  EXPECT_TRUE(file_exists(started));
  // 143 is 128 plus 15, the number of SIGTERM. Any further text would be the line about a living
  // checker or a name that ls found in TMPDIR.
  EXPECT_EQ(r.out, "status 143\n") << r.out;
}

TEST(TaskSafety, AStaleMachineTextFailsNamingTheCommandThatRebuildsIt) {
  TempDir dir;
  write_task(dir, kRightAndWrong, kIsSeven);
  dir.write("program.asm", kSquareIs49);
  // The draft pair agrees, since this text holds no labels and assembles to itself, so the report
  // must not name it.
  dir.write("draft.asm", kIsSeven);
  dir.write("draft.txt", kIsSeven);
  dir.write("old.asm", kIsSeven);
  dir.write("old.txt", kSquareIs49);
  // Empty, but its presence is what puts --map old.map into the command; program.asm has no map
  // and gets the shorter one.
  dir.write("old.map", "");
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "FAIL " + folder_of(dir) +
                                  ": old.txt is not what old.asm assembles to: rebuild it with assemble --map "
                                  "old.map -o old.txt old.asm\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "FAIL " + folder_of(dir) +
                                  ": program.txt is not what program.asm assembles to: rebuild it with assemble -o "
                                  "program.txt program.asm\n"))
      << r.out;
  EXPECT_FALSE(contains(r.out, "draft.txt")) << r.out;
  // Both scorer blocks pass; the two failures are the program and old pairs, which count like
  // checks.
  EXPECT_TRUE(contains(r.out, "passed 2, failed 2, skipped 0\n")) << r.out;
}

TEST(TaskSafety, AProgramAsmWithoutItsMachineTextIsNamedMissing) {
  TempDir dir;
  write_task(dir, "== scorer program.asm right.out answer.txt\n" + kFullMarksRecord +
                      "== scorer program.asm wrong.out answer.txt\n" + kNoPointsRecord);
  dir.write("program.asm", kIsSeven);
  std::filesystem::remove(dir.path("program.txt"));
  const ProcessResult r = taskcheck({folder_of(dir)});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_TRUE(contains(r.out,
                       ": program.txt does not exist beside program.asm: build it with assemble -o "
                       "program.txt program.asm\n"))
      << r.out;
}

}  // namespace
