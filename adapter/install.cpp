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
#include "package_files.h"

namespace {

// One program folder of a Kattis package: problemtools takes a folder as a
// program only when it holds an executable build, which it runs before run;
// DOMjudge runs build when there is one. run is already built.
constexpr const char* kattis_build_script =
    "#!/bin/sh\n"
    "# The validator in this folder, run, is one static executable: nothing to build.\n"
    "exit 0\n";

constexpr const char* input_validator_folder = "input_format_validators/machine-program";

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
  std::fprintf(stderr, "adapter: --install: %s\n", why.c_str());
  return 2;
}

struct Installer {
  std::string package;      // the package folder, its slashes single
  std::string self;         // this adapter's own bytes
  std::vector<std::string> written;

  bool make_folder(const std::string& relative, std::string& why) {
    const std::string path = in_package(package, relative);
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    why = "cannot make the folder " + path + ": " + std::strerror(errno);
    return false;
  }
  bool write(const std::string& relative, const std::string& bytes, std::string& why) {
    const std::string path = in_package(package, relative);
    if (!write_executable(path, bytes)) {
      why = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    written.push_back(path);
    return true;
  }
  bool write_checker(const std::string& relative, const Choices& choices, std::string& why) {
    const std::string bytes = with_embedded_choices(self, choices, why);
    return !bytes.empty() && write(relative, bytes, why);
  }
  // `folder`/build and `folder`/run, the folder made first.
  bool write_program_folder(const std::string& parent, const std::string& folder, const Choices& choices,
                            std::string& why) {
    return make_folder(parent, why) && make_folder(folder, why) &&
           write(folder + "/build", kattis_build_script, why) && write_checker(folder + "/run", choices, why);
  }
};

bool install_files(Installer& installer, const Choices& choices, std::string& why) {
  switch (choices.protocol) {
    case Protocol::testlib:
      return installer.write_checker("checker", choices, why);
    case Protocol::cms:
      return installer.make_folder("check", why) && installer.write_checker("check/checker", choices, why);
    case Protocol::kattis:
      break;
  }
  const std::string folder = std::string("output_validators/") + choices.checker->name;
  if (!installer.write_program_folder("output_validators", folder, choices, why)) return false;
  return !choices.checker->is_scorer || installer.write_program_folder("input_format_validators", input_validator_folder,
                                                                       input_validator_choices(choices), why);
}

}  // namespace

int install(const std::vector<std::string>& words, const char* argv0) {
  if (words.size() < 3) return refuse("usage: adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]");
  std::vector<std::string> choice_words{words[0], words[1]};
  choice_words.insert(choice_words.end(), words.begin() + 3, words.end());
  for (const std::string& word : choice_words)
    if (is_input_validator_word(word)) return refuse("option \"" + word + "\" is no option of --install");
  std::string why;
  const std::optional<Choices> choices = parse_choices(choice_words, why);
  if (!choices) return refuse(why);
  Installer installer;
  if (!package_folder(words[2], installer.package, why)) return refuse(why);
  const std::string self = own_executable(argv0);
  if (self.empty() || !read_file(self, installer.self))
    return refuse("cannot read the adapter's own file \"" + self + "\"");
  if (choices->protocol == Protocol::kattis) warn_of_problem_yaml(installer.package, choices->scoring);
  if (!install_files(installer, *choices, why)) return refuse(why);
  for (const std::string& path : installer.written) std::printf("%s\n", path.c_str());
  return std::fflush(stdout) == 0 ? 0 : refuse(std::string("cannot write to standard output: ") + std::strerror(errno));
}
