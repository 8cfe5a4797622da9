// What a task folder is: a folder with an expected.txt, its program
// (program.asm or program.txt), the outputs the checks judge (*.out) and the
// files they name.
#pragma once

#include <string>
#include <vector>

#include "file_reading.h"

namespace taskcheck {

struct TaskFolder {
  std::string path;  // as it can be opened
  std::string name;  // as it is shown: relative to what the user named
};

// The folder itself if it holds an expected.txt, then each folder directly
// under it that holds one, in byte order of their names.
std::vector<TaskFolder> task_folders(const std::string& path);

// The names of the regular files of a folder (links followed), in byte order.
std::vector<std::string> regular_files(const std::string& folder);

// An output is a right answer when its file name begins with "right": the
// setter's word, not what a checker happens to give it.
bool is_right_answer(const std::string& output);

// The names of the *.out files of a folder, in byte order.
std::vector<std::string> output_files(const std::string& folder);

constexpr const char* kTaskFile = "expected.txt";

// The most expected.txt, survivors.txt or an output the search mutates may
// be: far more than a task needs, and a bound on what taskcheck holds.
constexpr FileCap kTaskFileCap{std::size_t{16} << 20, "the most a file of a task folder may be"};

// `path` as it opens from `folder`: an absolute or empty path as it is.
std::string in_folder(const std::string& folder, const std::string& path);

}  // namespace taskcheck
