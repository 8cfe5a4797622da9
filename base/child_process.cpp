#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#if KIT_HAVE_PIDFD_OPEN
#include <sys/syscall.h>
#endif
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

// POSIX leaves its declaration to the program.
extern char** environ;

struct ChildWatchAccess {
  static void name(ChildWatch* watch, pid_t target) {
    if (watch != nullptr) watch->target_.store(target);
  }
};

void ChildWatch::end() const noexcept {
  const pid_t target = target_.load();
  if (target != 0) ::kill(target, SIGKILL);
}

pid_t ChildWatch::pid() const noexcept {
  const pid_t target = target_.load();
  return target < 0 ? -target : target;
}

bool ChildResult::exited() const { return fault != ChildFault::not_run && WIFEXITED(wait_status); }
int ChildResult::exit_code() const { return exited() ? WEXITSTATUS(wait_status) : -1; }
bool ChildResult::killed() const { return fault != ChildFault::not_run && WIFSIGNALED(wait_status); }
int ChildResult::signal() const { return killed() ? WTERMSIG(wait_status) : 0; }

namespace {

// The step name a failed exec reports, told apart from the set-up's steps.
constexpr const char* kExecStep = "exec";

// A pipe whose ends close on exec. pipe2 makes it so at once; where the
// system lacks pipe2, fcntl follows pipe, and a child that another thread
// forks in between keeps an end until it exits.
bool make_pipe(int fds[2]) {
#if KIT_HAVE_PIPE2
  return ::pipe2(fds, O_CLOEXEC) == 0;
#else
  if (::pipe(fds) != 0) return false;
  if (::fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0) return true;
  ::close(fds[0]);
  ::close(fds[1]);
  return false;
#endif
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

struct Pipes {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int status[2] = {-1, -1};  // the child's report of a failed set-up or exec; closes unread on exec

  bool make() { return make_pipe(in) && make_pipe(out) && make_pipe(err) && make_pipe(status); }
  void close_all() {
    for (int* pair : {in, out, err, status}) {
      close_fd(pair[0]);
      close_fd(pair[1]);
    }
  }
};

// What the child needs, all made before the fork.
struct Prepared {
  std::vector<char*> argv;         // empty for a function child
  std::vector<char*> environment;  // empty: the caller's
  const ChildOptions& options;
  const std::function<int()>* body;  // nullptr for a program
  sigset_t caller_mask;
  pid_t group_to_join = 0;  // with ChildGroup::own: a sibling's group; 0 to lead one
  // Of ChildOptions::kept_descriptors, in order; and the bound of the
  // descriptors' numbers, for closing the others without close_range.
  std::vector<int> kept = {};
  long open_max = 0;
};

std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

void write_all(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reports errno and the step on the status pipe, then ends the child.
[[noreturn]] void give_up(int status_fd, int code, const char* step) {
  const int error = errno;
  write_all(status_fd, &error, sizeof error);
  write_all(status_fd, step, std::strlen(step));
  ::_exit(code);
}

// A copy of `fd` above the standard streams, so that placing one stream
// cannot overwrite the source of another (a caller with a closed standard
// stream gets pipes on 0, 1 or 2).
int above_standard_streams(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

bool place(int from, int to) {
  while (::dup2(from, to) < 0)
    if (errno != EINTR) return false;
  return true;
}

// Closes the descriptors from `first` to `last`; async-signal-safe.
void close_between(unsigned first, unsigned last, long open_max) {
  if (first > last) return;
#if KIT_HAVE_CLOSE_RANGE
  if (::close_range(first, last, 0) == 0) return;
#endif
  for (long fd = first; fd <= static_cast<long>(last) && fd < open_max; ++fd) ::close(static_cast<int>(fd));
}

// Every descriptor above the standard streams closed but the kept ones, the
// `also` ones (-1 for none) and, for a program, the status pipe, which
// reports a failed exec and closes on exec itself.
void close_unkept(const Prepared& p, int status_fd, const int (&also)[3]) {
  int spared[4] = {also[0], also[1], also[2], p.body == nullptr ? status_fd : -1};
  std::sort(spared, spared + 4);
  unsigned next = 3;
  const auto keep = [&](int fd) {
    if (fd < 0 || static_cast<unsigned>(fd) < next) return;
    close_between(next, static_cast<unsigned>(fd) - 1, p.open_max);
    next = static_cast<unsigned>(fd) + 1;
  };
  std::size_t s = 0;
  for (const int fd : p.kept) {
    for (; s < 4 && spared[s] < fd; ++s) keep(spared[s]);
    keep(fd);
  }
  for (; s < 4; ++s) keep(spared[s]);
  close_between(next, UINT_MAX, p.open_max);
}

// In the child: everything up to the exec or the function; only
// async-signal-safe calls.
[[noreturn]] void become_child(const Prepared& p, const Pipes& pipes) {
  const int status = pipes.status[1];
  const ChildOptions& o = p.options;
  if (o.group == ChildGroup::own && ::setpgid(0, p.group_to_join) != 0) give_up(status, kChildSetUpFailed, "setpgid");
  ::pthread_sigmask(SIG_SETMASK, &p.caller_mask, nullptr);
  if (o.set_up != nullptr)
    if (const char* step = o.set_up(o.set_up_context)) give_up(status, kChildSetUpFailed, step);
  if (!o.working_folder.empty() && ::chdir(o.working_folder.c_str()) != 0)
    give_up(status, kChildSetUpFailed, "entering the working folder");
  int in = pipes.in[0];
  if (!o.input_file.empty()) {
    while ((in = ::open(o.input_file.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
      if (errno != EINTR) give_up(status, kChildSetUpFailed, "opening the input file");
  }
  // The caller's other descriptors go before the streams are copied, so that
  // the copies take the lowest numbers free and a low limit on open files
  // still lets them be made.
  if (o.kept_descriptors) close_unkept(p, status, {in, pipes.out[1], pipes.err[1]});
  const int streams[3] = {above_standard_streams(in), above_standard_streams(pipes.out[1]),
                          above_standard_streams(pipes.err[1])};
  for (int target = 0; target < 3; ++target)
    if (streams[target] < 0 || !place(streams[target], target))
      give_up(status, kChildSetUpFailed, "setting up the standard streams");
  if (o.kept_descriptors) close_unkept(p, status, {-1, -1, -1});
  if (p.body == nullptr) {
    ::execve(p.argv[0], p.argv.data(), p.environment.empty() ? environ : p.environment.data());
    give_up(status, kChildNotStarted, kExecStep);
  }
  if (!p.environment.empty()) environ = const_cast<char**>(p.environment.data());
  const int code = (*p.body)();
  std::fflush(nullptr);
  ::_exit(code);
}

timespec now() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// Milliseconds left until `deadline`, rounded up; 0 once it has passed.
int milliseconds_until(const timespec& deadline) {
  const timespec t = now();
  const long long left_ns =
      (static_cast<long long>(deadline.tv_sec) - t.tv_sec) * 1000000000LL + (deadline.tv_nsec - t.tv_nsec);
  return left_ns <= 0 ? 0 : static_cast<int>((left_ns + 999999) / 1000000);
}

timespec deadline_after(int milliseconds) {
  timespec t = now();
  t.tv_sec += milliseconds / 1000;
  t.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

// Appends what one read gives; false once the pipe is done with (its end, or
// an error other than EINTR).
bool drain_once(int fd, std::string& into) {
  char chunk[65536];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// Writes what the pipe takes now; false once the input is done with (all
// written, or the child no longer reads).
bool feed_once(int fd, const std::string& input, std::size_t& written) {
  const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
  if (n > 0) written += static_cast<std::size_t>(n);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  return n > 0 && written < input.size();
}

// Feeds the input and drains both output pipes until both close; false when
// the deadline passed first. The caller's ends are closed on return.
bool pump(Pipes& pipes, const ChildOptions& o, const timespec& deadline, ChildResult& result) {
  int& in = pipes.in[1];
  int& out = pipes.out[0];
  int& err = pipes.err[0];
  std::size_t written = 0;
  if (o.input.empty() || !o.input_file.empty() || ::fcntl(in, F_SETFL, O_NONBLOCK) != 0) close_fd(in);
  while (out >= 0 || err >= 0) {
    const int wait_ms = o.timeout_ms > 0 ? milliseconds_until(deadline) : -1;
    if (wait_ms == 0) break;
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    if (::poll(fds, 3, wait_ms) < 0) continue;  // EINTR, or too little memory for now: try again
    if (fds[0].revents != 0 && !drain_once(out, result.out)) close_fd(out);
    if (fds[1].revents != 0 && !drain_once(err, result.err)) close_fd(err);
    if (fds[2].revents != 0 && !feed_once(in, o.input, written)) close_fd(in);
  }
  const bool finished = out < 0 && err < 0;
  close_fd(in);
  close_fd(out);
  close_fd(err);
  return finished;
}

// Whether the child has ended, without reaping it (its pid stays its own);
// with `block`, waits for that.
bool has_ended(pid_t pid, bool block) {
  siginfo_t info;
  info.si_pid = 0;
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) < 0)
    if (errno != EINTR) return true;  // nothing to wait for: waitpid will say so
  return info.si_pid != 0;
}

// A child that closed its pipes may still run (or has closed them a moment
// before it ends): until the deadline, looks at it in steps that grow from
// 1 to 64 ms. False when the deadline came first.
bool ended_by_looking(pid_t pid, const timespec& deadline) {
  for (long step_ms = 1; !has_ended(pid, false); step_ms = step_ms < 64 ? step_ms * 2 : step_ms) {
    const int left_ms = milliseconds_until(deadline);
    if (left_ms == 0) return false;
    const long sleep_ms = left_ms < step_ms ? left_ms : step_ms;
    const timespec pause{sleep_ms / 1000, (sleep_ms % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

#if KIT_HAVE_PIDFD_OPEN
// The same wait on a descriptor of the child, which poll wakes on at the
// moment it ends; looks at it in steps where the kernel gives no such
// descriptor. The child is not reaped yet, so its pid is its own.
bool ended_by(pid_t pid, const timespec& deadline) {
  const int child = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (child < 0) return ended_by_looking(pid, deadline);
  for (;;) {
    const int left_ms = milliseconds_until(deadline);
    pollfd fd{child, POLLIN, 0};
    const int ready = left_ms > 0 ? ::poll(&fd, 1, left_ms) : 0;
    if (ready < 0 && errno == EINTR) continue;
    ::close(child);
    if (ready < 0) return ended_by_looking(pid, deadline);
    return ready > 0 || has_ended(pid, false);
  }
}
#else
bool ended_by(pid_t pid, const timespec& deadline) { return ended_by_looking(pid, deadline); }
#endif

// Waits until the child has ended, then forgets it in the watch while its
// pid is still its own, then reaps it.
int reap(pid_t pid, ChildWatch* watch) {
  has_ended(pid, true);
  ChildWatchAccess::name(watch, 0);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string read_status(int fd) {
  std::string report;
  char chunk[512];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(chunk, static_cast<std::size_t>(n));
  }
  return report;
}

// What the child's report on the status pipe says of the run.
void judge_start(const std::string& report, const Prepared& p, ChildResult& result) {
  result.fault = ChildFault::none;
  int error = 0;
  if (report.size() < sizeof error) return;
  std::memcpy(&error, report.data(), sizeof error);
  const std::string step = report.substr(sizeof error);
  if (step == kExecStep && p.body == nullptr) {
    result.fault = ChildFault::not_started;
    result.failure = std::string("cannot run ") + p.argv[0] + ": " + std::strerror(error);
  } else {
    result.fault = ChildFault::set_up;
    result.failure = step + ": " + std::strerror(error);
  }
}

// SIGPIPE is held back while the caller writes the child's input, so that a
// child that stops reading costs the caller no signal; one that arrived in
// that time is taken and dropped.
struct HeldBackSigpipe {
  sigset_t sigpipe;
  sigset_t caller_mask;
  bool was_pending = false;

  HeldBackSigpipe() {
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigset_t pending;
    was_pending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &sigpipe, &caller_mask);
  }
  ~HeldBackSigpipe() {
    sigset_t pending;
    int taken = 0;
    if (!was_pending && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) ::sigwait(&sigpipe, &taken);
    ::pthread_sigmask(SIG_SETMASK, &caller_mask, nullptr);
  }
};

// What closing the unkept descriptors needs, found before the fork.
void prepare_kept(Prepared& p) {
  if (!p.options.kept_descriptors) return;
  p.kept = *p.options.kept_descriptors;
  std::sort(p.kept.begin(), p.kept.end());
  p.open_max = ::sysconf(_SC_OPEN_MAX);
  if (p.open_max < 0) p.open_max = 1 << 16;
}

ChildResult run_child(Prepared& p) {
  const ChildOptions& o = p.options;
  prepare_kept(p);
  ChildResult result;
  Pipes pipes;
  if (!pipes.make()) {
    result.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    pipes.close_all();
    return result;
  }
  const HeldBackSigpipe held;
  p.caller_mask = held.caller_mask;
  if (p.body != nullptr) std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.failure = std::string("cannot fork: ") + std::strerror(errno);
    pipes.close_all();
    return result;
  }
  if (pid == 0) become_child(p, pipes);
  if (o.group == ChildGroup::own) ::setpgid(pid, pid);  // as the child does: no kill can come before the group
  const pid_t target = o.group == ChildGroup::own ? -pid : pid;
  ChildWatchAccess::name(o.watch, target);
  close_fd(pipes.in[0]);
  close_fd(pipes.out[1]);
  close_fd(pipes.err[1]);
  close_fd(pipes.status[1]);
  const timespec deadline = deadline_after(o.timeout_ms);
  const bool in_time = pump(pipes, o, deadline, result) && (o.timeout_ms == 0 || ended_by(pid, deadline));
  if (!in_time) {
    result.timed_out = true;
    ::kill(target, SIGKILL);
  }
  result.wait_status = reap(pid, o.watch);
  judge_start(read_status(pipes.status[0]), p, result);
  pipes.close_all();
  return result;
}

// One of the children of run_functions, from its fork to its reaping.
struct Sibling {
  Prepared prepared;
  Pipes pipes;
  pid_t pid = -1;
  ChildResult result;
};

// Starts a sibling, in the group of `leader` (0: it leads the group) when the
// siblings have a group of their own; false, with its result's failure said,
// when it cannot be.
bool start_sibling(Sibling& s, pid_t leader) {
  s.prepared.group_to_join = leader;
  if (!s.pipes.make()) {
    s.result.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  s.pid = ::fork();
  if (s.pid < 0) {
    s.result.failure = std::string("cannot fork: ") + std::strerror(errno);
    return false;
  }
  if (s.pid == 0) become_child(s.prepared, s.pipes);
  if (s.prepared.options.group == ChildGroup::own) ::setpgid(s.pid, leader == 0 ? s.pid : leader);
  for (int* end : {&s.pipes.in[0], &s.pipes.in[1], &s.pipes.out[1], &s.pipes.err[1], &s.pipes.status[1]})
    close_fd(*end);
  return true;
}

// Drains every sibling's output pipes until all close; false when the
// deadline passed first.
bool pump_siblings(std::vector<Sibling>& siblings, const ChildOptions& o, const timespec& deadline) {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<int*, std::string*>> ends;
    for (Sibling& s : siblings)
      for (const auto& [fd, into] : {std::pair{&s.pipes.out[0], &s.result.out}, {&s.pipes.err[0], &s.result.err}})
        if (*fd >= 0) {
          fds.push_back({*fd, POLLIN, 0});
          ends.emplace_back(fd, into);
        }
    if (fds.empty()) return true;
    const int wait_ms = o.timeout_ms > 0 ? milliseconds_until(deadline) : -1;
    if (wait_ms == 0) return false;
    if (::poll(fds.data(), fds.size(), wait_ms) < 0) continue;  // EINTR, or too little memory for now
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0 && !drain_once(*ends[i].first, *ends[i].second)) close_fd(*ends[i].first);
  }
}

// Waits for a sibling's end (killing its group, or it alone, when the
// deadline passes first; `in_time` says whether it has yet), then reaps it.
void reap_sibling(Sibling& s, const ChildOptions& o, pid_t leader, const timespec& deadline, bool& in_time,
                  ChildWatch* watch) {
  in_time = in_time && (o.timeout_ms == 0 || ended_by(s.pid, deadline));
  if (!in_time) {
    s.result.timed_out = true;
    ::kill(o.group == ChildGroup::own ? -leader : s.pid, SIGKILL);
  }
  s.result.wait_status = reap(s.pid, watch);
  judge_start(read_status(s.pipes.status[0]), s.prepared, s.result);
}

}  // namespace

std::vector<ChildResult> run_functions(const std::vector<std::function<int()>>& bodies, const ChildOptions& options) {
  ChildOptions each = options;
  each.input.clear();
  each.input_file.clear();
  each.watch = nullptr;
  std::vector<Sibling> siblings;
  siblings.reserve(bodies.size());
  for (const std::function<int()>& body : bodies) siblings.push_back({Prepared{{}, {}, each, &body, {}}, {}, -1, {}});
  const HeldBackSigpipe held;
  std::fflush(nullptr);
  pid_t leader = 0;
  for (Sibling& s : siblings) {
    s.prepared.caller_mask = held.caller_mask;
    prepare_kept(s.prepared);
    if (!start_sibling(s, leader)) break;
    if (each.group == ChildGroup::own && leader == 0) {
      leader = s.pid;
      ChildWatchAccess::name(options.watch, -leader);
    }
  }
  const timespec deadline = deadline_after(each.timeout_ms);
  bool in_time = pump_siblings(siblings, each, deadline);
  // The group's leader is reaped last, so that its group, which the watch
  // and the timeout kill, is never one whose id was given again.
  for (std::size_t i = 1; i < siblings.size(); ++i)
    if (siblings[i].pid > 0) reap_sibling(siblings[i], each, leader, deadline, in_time, nullptr);
  if (!siblings.empty() && siblings[0].pid > 0)
    reap_sibling(siblings[0], each, leader, deadline, in_time, each.group == ChildGroup::own ? options.watch : nullptr);
  std::vector<ChildResult> results;
  for (Sibling& s : siblings) {
    s.pipes.close_all();
    results.push_back(std::move(s.result));
  }
  return results;
}

ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& options) {
  if (argv.empty()) return ChildResult{ChildFault::not_run, "cannot run a program without a name", 0, false, {}, {}};
  Prepared p{pointers_to(argv), {}, options, nullptr, {}};
  if (options.environment) p.environment = pointers_to(*options.environment);
  return run_child(p);
}

ChildResult run_function(const std::function<int()>& body, const ChildOptions& options) {
  Prepared p{{}, {}, options, &body, {}};
  if (options.environment) p.environment = pointers_to(*options.environment);
  return run_child(p);
}
