#include "surroundings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <string>

namespace {

#ifdef __linux__
bool enter_private_mount_namespace() {
  static const bool entered =
      geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

bool mount_tmpfs(const std::string& dir, const std::string& options) {
  return enter_private_mount_namespace() && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void unmount(const std::string& dir) { umount2(dir.c_str(), MNT_DETACH); }
#else
// Only Linux has mount namespaces; the tests that need a tmpfs skip.
bool mount_tmpfs(const std::string&, const std::string&) { return false; }
void unmount(const std::string&) {}
#endif

}  // namespace

std::vector<std::string> with_redirections(const std::string& redirections, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"/bin/sh", "-c", "exec \"$@\" " + redirections, "sh"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

std::vector<std::string> with_memory_limit(unsigned mebibytes, const std::vector<std::string>& argv) {
#if defined(KIT_TESTS_UNDER_EMULATOR)
  // An address-space limit would bound the emulator's own reservations,
  // which no program of the kit makes: under it the limit is left out, and
  // the native build's suite holds the programs to it.
  (void)mebibytes;
  return argv;
#else
  const std::string amount = std::to_string(mebibytes);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer holds freed memory back for a while, up to 256 MiB, to
  // catch a use after free: a program that allocates and frees in a loop
  // would pass any limit in memory the program itself no longer holds.
  const std::string limit =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4:hard_rss_limit_mb=" + amount + "\" ";
#else
  const std::string limit = "ulimit -v " + std::to_string(mebibytes * 1024) + " && ";
#endif
  std::vector<std::string> full{"/bin/sh", "-c", limit + "exec \"$@\"", "sh"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
#endif
}

std::vector<std::string> with_open_file_limit(int files, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"/bin/sh", "-c", "ulimit -n " + std::to_string(files) + " && exec \"$@\"", "sh"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

std::string why_no_open_file_limit() {
#if defined(KIT_TESTS_UNDER_EMULATOR)
  return "under an emulator a limit on open files meets the emulator's own first";
#elif defined(__SANITIZE_ADDRESS__)
  return "under the sanitizers a limit on open files meets their runtime's own first";
#else
  return {};
#endif
}

bool could_not_load(const ProcessResult& run) {
  return run.exit_code == 127 && run.err.find("error while loading shared libraries") != std::string::npos;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  old_soft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_soft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, old_handler_);
}

CappedTmpfs::CappedTmpfs(const std::string& dir, unsigned long bytes) : dir_(dir) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=1777";
  mounted_ = mount_tmpfs(dir, options);
}

CappedTmpfs::~CappedTmpfs() {
  if (mounted_) unmount(dir_);
}

void CappedTmpfs::fill() const {
  const int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  static const char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  // A page may still take a few bytes.
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
}

RecordLock::RecordLock(const std::string& path) {
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd_ >= 0 && fcntl(fd_, F_SETLK, &lock) != 0) release();
}

void RecordLock::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
