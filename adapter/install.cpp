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
#include "file_reading.h"
#include "file_writing.h"
#include "package_files.h"
#include "program_paths.h"

namespace adapter {

namespace {

// One program folder of a Kattis package: problemtools takes a folder as a
// program only when it holds an executable build, which it runs before run;
// DOMjudge runs build when there is one. run is already built.
constexpr const char* kattis_build_script =
    "#!/bin/sh\n"
    "# The validator in this folder, run, is one static executable: nothing to build.\n"
    "exit 0\n";

constexpr const char* input_validator_folder = "input_format_validators/machine-program";

// The most the adapter's own file may be: it is read whole to be copied.
constexpr FileCap kOwnFileCap{64 << 20, "the most the adapter's own file may be"};
constexpr mode_t kExecutableMode = 0755;

// This program's own file: Linux names it in /proc; elsewhere argv[0], as a
// path when it holds a slash, else looked up in PATH as the shell did.
std::string own_executable(const char* argv0) {
#if defined(__linux__)
  char linked[4096];
  const ssize_t n = readlink("/proc/self/exe", linked, sizeof linked - 1);
  if (n > 0) return std::string(linked, static_cast<std::size_t>(n));
#endif
  return find_program(argv0);
}

int refuse(const std::string& why) {
  std::fprintf(stderr, "adapter: cannot install: %s\n", why.c_str());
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
  // Whole or not at all; executable whatever the umask, as a judging system
  // starts it.
  bool write(const std::string& relative, const std::string& bytes, std::string& why) {
    const std::string path = in_package(package, relative);
    if (!write_file_whole(path, bytes, "adapter", why)) return false;
    if (chmod(path.c_str(), kExecutableMode) != 0) {
      why = "cannot make " + path + " executable: " + std::strerror(errno);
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
  return choices.checker->kind != CheckerKind::scorer || installer.write_program_folder("input_format_validators", input_validator_folder,
                                                                       input_validator_choices(choices), why);
}

}  // namespace

int install(const std::vector<std::string>& operands, const std::vector<std::string>& options, const char* argv0) {
  std::vector<std::string> choice_words{operands[0], operands[1]};
  choice_words.insert(choice_words.end(), options.begin(), options.end());
  std::string why;
  const std::optional<Choices> choices = parse_choices(choice_words, why);
  if (!choices) return refuse(why);
  Installer installer;
  if (!package_folder(operands[2], installer.package, why)) return refuse(why);
  const std::string self = own_executable(argv0);
  if (self.empty()) return refuse(std::string("cannot find the adapter's own file: ") + argv0);
  if (!read_whole_file(self, kOwnFileCap, installer.self, why)) return refuse(why);
  if (choices->protocol == Protocol::kattis) warn_of_problem_yaml(installer.package, choices->scoring);
  if (!install_files(installer, *choices, why)) return refuse(why);
  std::string list;
  for (const std::string& path : installer.written) list += path + "\n";
  return write_standard_output(list, why) ? 0 : refuse(why);
}

}  // namespace adapter
