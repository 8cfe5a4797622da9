/*
 * Finds the assembly sources of a folder, assembles each again and compares the result with the
 * machine text beside it. Each source yields at most one message, and an empty string from
 * staleness means there is nothing to report.
 */
#include "stale_programs.h"

#include <sys/stat.h>

#include <algorithm>

#include "assembler.h"
#include "file_reading.h"
#include "task_folders.h"

namespace taskcheck {

namespace {

constexpr const char* kSource = ".asm";

// stat follows symbolic links, so a link to a regular file counts, and a dangling one does not.
bool is_regular(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The names carry no folder, so the command is meant to be run inside it.
std::string rebuild_command(const std::string& folder, const std::string& stem) {
  const std::string map = stem + ".map";
  return "assemble " + (is_regular(folder + "/" + map) ? "--map " + map + " " : std::string()) + "-o " + stem +
         ".txt " + stem + kSource;
}

// Why `stem`.txt does not hold what `stem`.asm assembles to; empty when it does.
std::string staleness(const std::string& folder, const std::string& stem) {
  const std::string source_name = stem + kSource, text_name = stem + ".txt";
  const std::string text_path = folder + "/" + text_name;
  const bool has_text = is_regular(text_path);
  // Only program.asm must have its text: a draft.asm alone passes without a word.
  if (!has_text && stem != "program") return {};
  const std::string rebuild = rebuild_command(folder, stem);
  if (!has_text) return text_name + " does not exist beside " + source_name + ": build it with " + rebuild;
  AssembledFile assembled;
  std::string text, failure;
  if (!assemble_file(folder + "/" + source_name, false, assembled, failure) ||
      !read_whole_file(text_path, kSetterFileCap, text, failure))
    return text_name + " cannot be checked against " + source_name + ": " + failure;
  // Tested before the comparison, so that the outcome of a failed assembly is not taken for a
  // difference.
  if (!assembled.result.ok) return text_name + " cannot be checked: " + source_name + " does not assemble";
  if (assembled.result.machine_text == text) return {};
  return text_name + " is not what " + source_name + " assembles to: rebuild it with " + rebuild;
}

}  // namespace

std::vector<std::string> stale_programs(const std::string& folder) {
  std::vector<std::string> faults;
  for (const std::string& name : regular_files(folder)) {
    // The length test comes first, as size() - 4 would wrap around on a shorter name; it also
    // passes over a file called just ".asm".
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, kSource) != 0) continue;
    const std::string fault = staleness(folder, name.substr(0, name.size() - 4));
    if (!fault.empty()) faults.push_back(fault);
  }
  return faults;
}

}  // namespace taskcheck
