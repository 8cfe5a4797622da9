/*
 * Looks a bare name up through PATH and joins relative paths to the current folder. Failure shows
 * only in the result: find_program gives an empty string, absolute_path its argument unchanged. A
 * program found through a relative PATH entry is itself relative, so it needs absolute_path before
 * a change of folder.
 */
#include "program_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool is_executable_file(const std::string& path) {
  struct stat status;
  // A directory can pass X_OK too, hence the S_ISREG test.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The current folder, however long; empty when it cannot be known.
std::string current_folder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string find_program(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  if (path == nullptr || *path == '\0') return {};
  const std::string entries = path;
  for (std::size_t start = 0;;) {
    const std::size_t colon = entries.find(':', start);
    const std::string entry = entries.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    const std::string candidate = (entry.empty() ? std::string(".") : entry) + "/" + name;
    if (is_executable_file(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    // For "/bin:" start becomes 5, the string's length, where substr still gives an empty entry,
    // so "./name" is tried last.
    start = colon + 1;
  }
}

std::string absolute_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string here = current_folder();
  return here.empty() ? path : here + "/" + path;
}
