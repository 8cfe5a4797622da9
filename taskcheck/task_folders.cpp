/*
 * Finds task folders by the presence of the expected file, looking in the named folder and one
 * level below, and picks out the files in them by name. A folder that cannot be opened gives an
 * empty list, not an error.
 */
#include "task_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace taskcheck {

namespace {

bool has_task_file(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kTaskFile, error);
}

std::vector<std::string> sorted_entries(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code kind_error;
    if (folders ? entry.is_directory(kind_error) : entry.is_regular_file(kind_error))
      names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<TaskFolder> task_folders(const std::string& path) {
  std::vector<TaskFolder> found;
  // "tasks//" becomes "tasks", so joined paths get a single slash; "/" alone is kept.
  std::string base = path;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (has_task_file(base)) found.push_back({base, base});
  for (const std::string& name : sorted_entries(base, true))
    if (has_task_file(fs::path(base) / name)) found.push_back({base + "/" + name, name});
  return found;
}

std::string in_folder(const std::string& folder, const std::string& path) {
  return path.empty() || path[0] == '/' ? path : folder + "/" + path;
}

// Only the part after the last slash counts: "a/right1.out" is right, "right/b.out" is not. A name
// shorter than five characters compares unequal.
bool is_right_answer(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  return output.compare(slash == std::string::npos ? 0 : slash + 1, 5, "right") == 0;
}

std::vector<std::string> regular_files(const std::string& folder) { return sorted_entries(folder, false); }

// A file named just ".out" is left out, as something must precede the ending.
std::vector<std::string> output_files(const std::string& folder) {
  std::vector<std::string> outputs;
  for (const std::string& name : regular_files(folder))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".out") == 0) outputs.push_back(name);
  return outputs;
}

}  // namespace taskcheck
