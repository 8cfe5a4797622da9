#include "private_directory.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string temporary_root() {
  const char* chosen = std::getenv("TMPDIR");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : "/tmp";
}

std::string absolute(const std::string& path) {
  if (path[0] == '/') return path;
  char here[4096];
  return ::getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + path : path;
}

}  // namespace

PrivateDirectory::PrivateDirectory(const char* prefix) {
  std::string pattern = temporary_root() + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr)
    path_ = absolute(pattern);
  else
    failure_ = "cannot make a private directory under " + temporary_root() + ": " + std::strerror(errno);
}

// Whatever was left there goes with it; only files are ever made there.
PrivateDirectory::~PrivateDirectory() {
  if (path_.empty()) return;
  if (DIR* listing = ::opendir(path_.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        ::unlink(file(entry->d_name).c_str());
    }
    ::closedir(listing);
  }
  ::rmdir(path_.c_str());
}
