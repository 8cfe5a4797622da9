#include "programs.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

std::string absolute_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

void Programs::give(const std::string& name, const std::string& path) { given_[name] = absolute_path(path); }

std::string Programs::find(const std::string& name) const {
  const auto given = given_.find(name);
  if (given != given_.end()) return ::access(given->second.c_str(), X_OK) == 0 ? given->second : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::string candidate = absolute_path(dir + "/" + name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}
