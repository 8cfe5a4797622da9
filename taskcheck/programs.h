// Where the kit's programs are: given by name on the command line, or found
// on PATH as a shell finds them (program_paths.h).
#pragma once

#include <map>
#include <string>

namespace taskcheck {

class Programs {
 public:
  // `name=path` from the command line; the path is made absolute, since
  // every check runs in its task folder.
  void give(const std::string& name, const std::string& path);
  // The absolute path of an executable for `name`; empty when none is found.
  std::string find(const std::string& name) const;

 private:
  std::map<std::string, std::string> given_;
};

}  // namespace taskcheck
