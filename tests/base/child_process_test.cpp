// Children run to their end: exit codes, signals, the timeout's kill of the
// child or its group, the codes of a child that could not be set up or
// started, pipes fuller than a pipe's buffer both ways, and a caller whose
// calls signals keep interrupting.
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "process.h"

namespace {

ChildResult shell(const std::string& script, const ChildOptions& options = {}) {
  return run_program({"/bin/sh", "-c", script}, options);
}

TEST(Child, GivesTheExitCodeAndBothStreams) {
  const ChildResult r = shell("echo out; echo err >&2; exit 7");
  EXPECT_EQ(r.fault, ChildFault::none);
  EXPECT_EQ(r.exit_code(), 7);
  EXPECT_FALSE(r.killed());
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
}

TEST(Child, GivesTheSignalThatEndedIt) {
  const ChildResult r = shell("kill -TERM $$");
  EXPECT_TRUE(r.killed());
  EXPECT_EQ(r.signal(), SIGTERM);
  EXPECT_EQ(r.exit_code(), -1);
  EXPECT_FALSE(r.timed_out);
}

TEST(Child, StartsWithTheGivenEnvironmentFolderAndInput) {
  TempDir dir;
  ChildOptions options;
  options.environment = std::vector<std::string>{"GREETING=hello"};
  options.working_folder = dir.path("");
  options.input = "from the caller\n";
  const ChildResult r = run_program({"/bin/sh", "-c", "echo \"$GREETING\"; pwd; cat"}, options);
  ASSERT_EQ(r.exit_code(), 0) << r.err;
  char real[4096];
  ASSERT_NE(::realpath(dir.path("").c_str(), real), nullptr);
  EXPECT_EQ(r.out, "hello\n" + std::string(real) + "\nfrom the caller\n");
}

TEST(Child, ReadsAnInputFileOpenedInItsFolder) {
  TempDir dir;
  dir.write("in.txt", "file input\n");
  ChildOptions options;
  options.working_folder = dir.path("");
  options.input_file = "in.txt";
  options.input = "not this";
  EXPECT_EQ(run_program({"/bin/cat"}, options).out, "file input\n");
}

TEST(Child, MovesMoreThanAPipeBufferBothWays) {
  std::string input;
  for (int i = 0; input.size() < (std::size_t{3} << 20); ++i) input += std::to_string(i) + '\n';
  ChildOptions options;
  options.input = input;
  const ChildResult echoed = run_program({"/bin/sh", "-c", "tee /dev/stderr"}, options);
  ASSERT_EQ(echoed.exit_code(), 0);
  EXPECT_EQ(echoed.out, input);
  EXPECT_EQ(echoed.err, input);
  // A child that fills its output before it reads anything must not stall
  // the caller that is still writing its input.
  const ChildResult writes_first = shell("head -c 1048576 /dev/zero; head -c 1048576 /dev/zero >&2; cat", options);
  ASSERT_EQ(writes_first.exit_code(), 0);
  EXPECT_EQ(writes_first.out.size(), (std::size_t{1} << 20) + input.size());
  EXPECT_EQ(writes_first.err.size(), std::size_t{1} << 20);
}

TEST(Child, AChildThatReadsNoInputCostsTheCallerNoSignal) {
  ChildOptions options;
  options.input = std::string(std::size_t{4} << 20, 'x');
  const ChildResult r = run_program({"/bin/true"}, options);
  EXPECT_EQ(r.exit_code(), 0);
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(Child, TheTimeoutKillsTheChild) {
  ChildOptions options;
  options.timeout_ms = 200;
  const ChildResult r = run_program({"/bin/sleep", "30"}, options);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal(), SIGKILL);
}

TEST(Child, TheTimeoutKillsAChildThatClosedItsPipes) {
  ChildOptions options;
  options.timeout_ms = 200;
  const ChildResult r = shell("exec >&- 2>&-; sleep 30", options);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal(), SIGKILL);
}

// The grandchild would leave a mark a second after the timeout, unless its
// group died with the child.
TEST(Child, TheTimeoutKillsAGroupOfItsOwnWhole) {
  TempDir dir;
  ChildOptions options;
  options.timeout_ms = 200;
  options.group = ChildGroup::own;
  options.working_folder = dir.path("");
  const ChildResult r = shell("(sleep 1; touch mark) & wait", options);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal(), SIGKILL);
  ::sleep(2);
  EXPECT_FALSE(file_exists(dir.path("mark")));
}

TEST(Child, StaysInTheCallersGroupOrGetsItsOwn) {
  const pid_t group = ::getpgrp();
  EXPECT_EQ(run_function([&] { return ::getpgrp() == group ? 0 : 1; }).exit_code(), 0);
  ChildOptions options;
  options.group = ChildGroup::own;
  EXPECT_EQ(run_function([] { return ::getpgrp() == ::getpid() ? 0 : 1; }, options).exit_code(), 0);
}

TEST(Child, AProgramThatCannotStartEndsWith127) {
  const ChildResult r = run_program({"/nonexistent/program", "x"});
  EXPECT_EQ(r.fault, ChildFault::not_started);
  EXPECT_EQ(r.exit_code(), kChildNotStarted);
  EXPECT_EQ(kChildNotStarted, 127);
  EXPECT_EQ(r.failure, "cannot run /nonexistent/program: No such file or directory");
}

const char* refuse_set_up(void*) {
  errno = EPERM;
  return "making the child's world";
}

TEST(Child, AChildThatCannotBeSetUpEndsWith126) {
  ChildOptions options;
  options.working_folder = "/nonexistent/folder";
  ChildResult r = run_program({"/bin/true"}, options);
  EXPECT_EQ(r.fault, ChildFault::set_up);
  EXPECT_EQ(r.exit_code(), kChildSetUpFailed);
  EXPECT_EQ(kChildSetUpFailed, 126);
  EXPECT_EQ(r.failure, "entering the working folder: No such file or directory");

  options = {};
  options.input_file = "/nonexistent/input";
  r = run_function([] { return 0; }, options);
  EXPECT_EQ(r.exit_code(), 126);
  EXPECT_EQ(r.failure, "opening the input file: No such file or directory");

  options = {};
  options.set_up = refuse_set_up;
  r = run_program({"/bin/true"}, options);
  EXPECT_EQ(r.exit_code(), 126);
  EXPECT_EQ(r.failure, "making the child's world: Operation not permitted");
}

TEST(Child, AProgramsOwnExitCode126IsNoFault) {
  const ChildResult r = shell("exit 126");
  EXPECT_EQ(r.fault, ChildFault::none);
  EXPECT_EQ(r.exit_code(), 126);
}

TEST(Child, AFunctionRunsInTheChildWithItsStreamsFlushed) {
  ChildOptions options;
  options.input = "42\n";
  options.environment = std::vector<std::string>{"WHO=child"};
  int in_caller = 0;
  const ChildResult r = run_function(
      [&] {
        int n = 0;
        if (std::scanf("%d", &n) != 1) return 1;
        in_caller = n;  // the caller's copy stays as it was
        std::printf("read %d as %s", n, std::getenv("WHO"));
        std::fputs("to err", stderr);
        return 5;
      },
      options);
  EXPECT_EQ(r.exit_code(), 5);
  EXPECT_EQ(r.out, "read 42 as child");
  EXPECT_EQ(r.err, "to err");
  EXPECT_EQ(in_caller, 0);
}

// Which of the descriptors 3 to 63 the child has open, as a string of 0 and 1.
std::string open_descriptors() {
  std::string open;
  for (int fd = 3; fd < 64; ++fd) open += fcntl(fd, F_GETFD) == -1 ? '0' : '1';
  return open;
}

TEST(Child, KeepsOnlyTheDescriptorsItIsGiven) {
  int held[2], kept[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(kept), 0);
  ASSERT_LT(kept[1], 64);
  std::string want(61, '0');
  want[static_cast<std::size_t>(kept[1] - 3)] = '1';
  for (const bool program : {false, true}) {
    SCOPED_TRACE(program);
    ChildOptions options;
    options.kept_descriptors = std::vector<int>{kept[1]};
    const ChildResult r = program ? run_program({"/bin/sh", "-c", "ls /proc/self/fd | grep -vxE '[012]|[0-9]{3,}'"},
                                                options)
                                  : run_function([] { return std::fputs(open_descriptors().c_str(), stdout) < 0; },
                                                 options);
    EXPECT_EQ(r.exit_code(), 0) << r.failure;
    // The shell's listing opens one descriptor of its own, the lowest free.
    EXPECT_EQ(r.out, program ? "3\n" + std::to_string(kept[1]) + "\n" : want);
  }
  ChildOptions inheriting;
  const ChildResult all = run_function([] { return std::fputs(open_descriptors().c_str(), stdout) < 0; }, inheriting);
  EXPECT_EQ(all.out[static_cast<std::size_t>(held[0] - 3)], '1');
  for (const int fd : {held[0], held[1], kept[0], kept[1]}) close(fd);
}

ChildWatch* watched = nullptr;
void end_watched(int) { watched->end(); }
volatile sig_atomic_t alarms = 0;
void count_alarm(int) { alarms = alarms + 1; }

// SIGALRM handled by `handler` (without SA_RESTART, so that an interrupted
// call fails with EINTR) after `first_us` and then every `every_us`, while
// it lives.
class Alarms {
 public:
  Alarms(void (*handler)(int), long first_us, long every_us) {
    struct sigaction action {};
    action.sa_handler = handler;
    installed_ = ::sigaction(SIGALRM, &action, &old_) == 0;
    const itimerval timer{{0, every_us}, {0, first_us}};
    installed_ = installed_ && ::setitimer(ITIMER_REAL, &timer, nullptr) == 0;
  }
  ~Alarms() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old_, nullptr);
  }
  bool installed() const { return installed_; }

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

// A caller whose signal handler ends the running child: the run ends at once
// with the child killed, not timed out.
TEST(Child, AWatchEndsTheChildFromASignalHandler) {
  ChildWatch watch;
  watched = &watch;
  EXPECT_EQ(watch.pid(), 0);
  ChildOptions options;
  options.watch = &watch;
  options.timeout_ms = 60000;
  ChildResult r;
  {
    const Alarms once(end_watched, 200000, 0);
    ASSERT_TRUE(once.installed());
    r = run_program({"/bin/sleep", "30"}, options);
  }
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal(), SIGKILL);
  EXPECT_EQ(watch.pid(), 0);
  watch.end();  // no child runs: nothing happens
}

// A signal every millisecond keeps poll, read, write and wait failing with
// EINTR.
TEST(Child, SignalsThatInterruptEveryCallChangeNothing) {
  ChildOptions options;
  options.input = std::string(std::size_t{1} << 20, 'y');
  ChildResult r, f;
  alarms = 0;
  {
    const Alarms often(count_alarm, 1000, 1000);
    ASSERT_TRUE(often.installed());
    r = shell("sleep 0.3; cat; echo done >&2", options);
    f = run_function([] { return ::usleep(300000) == 0 || errno == EINTR ? 3 : 4; });
  }
  EXPECT_GT(alarms, 100);
  EXPECT_EQ(r.exit_code(), 0);
  EXPECT_EQ(r.out, options.input);
  EXPECT_EQ(r.err, "done\n");
  EXPECT_EQ(f.exit_code(), 3);
}

}  // namespace

namespace {

// Siblings run at once: the first waits for a byte that the last writes,
// which no run one after the other could give it (the timeout would end
// it); each writes more than a pipe holds, which only pipes drained together
// let through; and each result stands in its body's place.
TEST(Siblings, RunAtOnceTheirPipesDrainedTogether) {
  int meeting[2];
  ASSERT_EQ(::pipe(meeting), 0);
  const std::string much(300000, 'x');
  std::vector<std::function<int()>> bodies;
  bodies.emplace_back([&] {
    char byte = 0;
    return ::read(meeting[0], &byte, 1) == 1 && byte == '!' ? 10 : 1;
  });
  for (int i = 1; i <= 3; ++i)
    bodies.emplace_back([&, i] {
      std::fwrite(much.data(), 1, much.size(), stdout);
      std::fprintf(stderr, "%d", i);
      if (i == 3 && ::write(meeting[1], "!", 1) != 1) return 1;
      return 10 + i;
    });
  ChildOptions options;
  options.timeout_ms = 20000;
  const std::vector<ChildResult> results = run_functions(bodies, options);
  ::close(meeting[0]);
  ::close(meeting[1]);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].exit_code(), 10) << results[0].failure;
  EXPECT_FALSE(results[0].timed_out);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(results[i].fault, ChildFault::none);
    EXPECT_EQ(results[i].exit_code(), 10 + i);
    EXPECT_EQ(results[i].out.size(), much.size());
    EXPECT_EQ(results[i].err, std::to_string(i));
  }
}

// Siblings of a group of their own share it: the first leads it, and the
// watch, ended from a signal handler, kills them all.
TEST(Siblings, InAGroupOfTheirOwnAWatchEndsThemAll) {
  ChildWatch watch;
  watched = &watch;
  std::vector<std::function<int()>> bodies;
  bodies.emplace_back([] { return ::getpgrp() == ::getpid() ? (::sleep(30), 0) : 1; });
  for (int i = 1; i <= 2; ++i) bodies.emplace_back([] { return ::getpgrp() != ::getpid() ? (::sleep(30), 0) : 1; });
  ChildOptions options;
  options.group = ChildGroup::own;
  options.watch = &watch;
  options.timeout_ms = 60000;
  std::vector<ChildResult> results;
  {
    const Alarms once(end_watched, 200000, 0);
    ASSERT_TRUE(once.installed());
    results = run_functions(bodies, options);
  }
  ASSERT_EQ(results.size(), 3u);
  for (const ChildResult& r : results) {
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal(), SIGKILL) << r.exit_code();
  }
  EXPECT_EQ(watch.pid(), 0);
}

}  // namespace
