/*
 * Makes a uniquely named directory that lives as long as its ScratchDir object, and reads and
 * writes whole files as strings.
 */
#include "scratch_dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "programs.h"

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/taskcheck-XXXXXX";
  // Absolute, since the checks run in their task folders.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = absolute_path(pattern);
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  // Only files are made here, never directories.
  if (DIR* dir = ::opendir(path_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink(file(name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(path_.c_str());
}

bool load_file(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail state of text, not of in, so it still loads, as an empty string.
  text << in.rdbuf();
  content = text.str();
  return !in.bad();
}

bool save_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing flushes the buffer, so a late write error, such as a full disk, shows in the state
  // tested next.
  out.close();
  return static_cast<bool>(out);
}
