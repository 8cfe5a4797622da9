#include "programs.h"

#include <unistd.h>

#include "program_paths.h"

namespace taskcheck {

void Programs::give(const std::string& name, const std::string& path) { given_[name] = absolute_path(path); }

// Absolute either way: every check runs in its task folder.
std::string Programs::find(const std::string& name) const {
  const auto given = given_.find(name);
  if (given != given_.end()) return ::access(given->second.c_str(), X_OK) == 0 ? given->second : std::string();
  return absolute_path(find_program(name));
}

}  // namespace taskcheck
