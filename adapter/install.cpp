#include "install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "embedded.h"

namespace {

// Where each protocol's systems take the checker, below the package folder.
std::string place_in_package(const Choices& choices) {
  switch (choices.protocol) {
    case Protocol::testlib:
      return "checker";
    case Protocol::cms:
      return "check/checker";
    case Protocol::kattis:
      break;
  }
  return std::string("output_validators/") + choices.checker->name + "/run";
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// This program's own file: Linux names it in /proc; elsewhere argv[0], as a
// path when it holds a slash, else looked up in PATH as the shell did.
std::string own_executable(const char* argv0) {
#if defined(__linux__)
  char linked[4096];
  const ssize_t n = readlink("/proc/self/exe", linked, sizeof linked - 1);
  if (n > 0) return std::string(linked, static_cast<std::size_t>(n));
#endif
  if (std::strchr(argv0, '/') != nullptr) return argv0;
  const char* path = std::getenv("PATH");
  for (std::string rest = path != nullptr ? path : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + argv0;
    if (is_executable_file(candidate)) return candidate;
  }
  return {};
}

bool read_file(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  const bool read_all = std::ferror(file) == 0;
  std::fclose(file);
  return read_all;
}

// Each missing folder of `path`'s directory, as mkdir -p makes them.
bool make_parents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Written beside the target and renamed onto it, so that a package never
// holds half a checker.
bool write_executable(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".partial";
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == bytes.size() && fchmod(fd, 0755) == 0 && close(fd) == 0;
  if (!written || rename(partial.c_str(), path.c_str()) != 0) {
    unlink(partial.c_str());
    return false;
  }
  return true;
}

int refuse(const std::string& why) {
  std::fprintf(stderr, "adapter --install: %s\n", why.c_str());
  return 2;
}

}  // namespace

int install(const std::vector<std::string>& words, const char* argv0) {
  if (words.size() < 3) return refuse("usage: adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]");
  std::vector<std::string> choice_words{words[0], words[1]};
  choice_words.insert(choice_words.end(), words.begin() + 3, words.end());
  std::string why;
  const std::optional<Choices> choices = parse_choices(choice_words, why);
  if (!choices) return refuse(why);
  const std::string self = own_executable(argv0);
  std::string bytes;
  if (self.empty() || !read_file(self, bytes)) return refuse("cannot read the adapter's own file \"" + self + "\"");
  const std::string installed = with_embedded_choices(bytes, *choices, why);
  if (installed.empty()) return refuse(why);
  const std::string target = words[2] + "/" + place_in_package(*choices);
  if (!make_parents(target) || !write_executable(target, installed))
    return refuse("cannot write " + target + ": " + std::strerror(errno));
  std::printf("%s\n", target.c_str());
  return 0;
}
