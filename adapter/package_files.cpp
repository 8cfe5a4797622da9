/*
 * Settles the path of a problem package, joins names to it, and compares the validation line of
 * its problem.yaml with the kind of validator being installed. A mismatch gives only a warning on
 * standard error and does not stop the install. The file is scanned line by line for one key, not
 * parsed as YAML.
 */
#include "package_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "file_reading.h"

namespace adapter {

bool package_folder(const std::string& given, std::string& folder, std::string& why) {
  if (given.empty()) return why = "the package folder is an empty name", false;
  folder.clear();
  // Drops a slash that follows a slash, so "a//b///" becomes "a/b/", and the next step makes it
  // "a/b". A lone "/" stays, as it is the root.
  for (const char c : given)
    if (c != '/' || folder.empty() || folder.back() != '/') folder += c;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return why = "the package folder " + folder + ": " + std::strerror(errno), false;
  if (!S_ISDIR(st.st_mode)) return why = "the package folder " + folder + " is not a folder", false;
  return true;
}

// The root already ends in a slash; any other folder from package_folder does not.
std::string in_package(const std::string& folder, const std::string& relative) {
  return folder == "/" ? folder + relative : folder + "/" + relative;
}

namespace {

constexpr FileCap kProblemYamlCap{1 << 20, "the most a problem.yaml may be"};
constexpr std::string_view kValidationKey = "validation:";

std::string trimmed(const std::string& text) {
  // The carriage return counts as blank, so a file with CRLF line ends compares equal too.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A YAML scalar as a problem.yaml writes it: a comment after a blank goes,
// quotes around it go, and blanks inside it count as one.
std::string scalar_value(std::string text) {
  for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
    // A hash inside a word stays: "a#b" is kept whole, while "a #b" is cut to "a ".
    if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
      text.resize(hash);
      break;
    }
  }
  text = trimmed(text);
  // The size test keeps a lone quote from being taken as both ends of a pair.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  std::string words;
  for (const char c : trimmed(text)) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank) words += c;
    else if (!words.empty() && words.back() != ' ') words += ' ';
  }
  return words;
}

}  // namespace

// Empty when the file cannot be read or the key has no value, "default" when the key is missing.
// The key counts only at the start of a line, and the last such line wins.
std::string problem_yaml_validation(const std::string& folder) {
  std::string yaml, failure;
  if (!read_whole_file(in_package(folder, "problem.yaml"), kProblemYamlCap, yaml, failure)) return {};
  std::string validation = "default";
  for (std::size_t start = 0; start < yaml.size();) {
    // Without a final newline find gives npos, which min turns into the file's end.
    const std::size_t end = std::min(yaml.find('\n', start), yaml.size());
    const std::string_view line(yaml.data() + start, end - start);
    if (line.substr(0, kValidationKey.size()) == kValidationKey)
      validation = scalar_value(std::string(line.substr(kValidationKey.size())));
    start = end + 1;
  }
  return validation;
}

void warn_of_problem_yaml(const std::string& folder, bool scoring) {
  const std::string validation = problem_yaml_validation(folder);
  const std::string wanted = scoring ? "custom score" : "custom";
  // An empty value gives nothing to compare, so no warning is printed; "default" does bring one.
  if (validation.empty() || validation == wanted) return;
  std::fprintf(stderr,
               "adapter: warning: %s says \"validation: %s\", but this %s validator needs \"validation: %s\": "
               "problemtools would give a judge error; install %s, or change problem.yaml\n",
               in_package(folder, "problem.yaml").c_str(), validation.c_str(), scoring ? "scoring" : "pass-fail",
               wanted.c_str(), scoring ? "without --scoring" : "with --scoring");
}

}  // namespace adapter
