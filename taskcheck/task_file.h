// expected.txt, the list of a task's checks: its one reader and its one
// writer, side by side. Lines that begin with "#" are comments wherever they
// stand; a check is a block:
//   == <program> <argument>...
//   exit <code>
//   <line>...        what the check leaves, one line per line
// Empty lines at the end of a block are layout, not content.
#pragma once

#include <string>
#include <vector>

namespace taskcheck {

struct Block {
  std::string header;              // the text after "== "
  std::vector<std::string> words;  // the header split at blanks: the program, then its arguments
  std::string exit_line;           // the line after the header, "exit <code>" when well formed
  std::vector<std::string> lines;  // the expected content, trailing empty lines dropped
  std::size_t first_line = 0;      // 0-based line of the header in the file
  std::size_t exit_line_at = 0;    // 0-based line of the exit line; 0 when the block ends before one
  std::size_t end_line = 0;        // one past the block's last line (content, comments, layout)
};

struct TaskFile {
  std::vector<std::string> lines;  // the whole file, line by line
  std::vector<Block> blocks;
  std::string error;  // why the file cannot be read as checks; empty when it can
  std::size_t error_line = 0;  // 1-based line of the error; 0 for the file as a whole
};

TaskFile parse_task_file(const std::string& text);

// The exit code the block expects; -1 when its exit line is not "exit <digits>".
int expected_exit(const Block& block);

// The content as a check leaves it: each line ended by a line feed.
std::string joined_lines(const std::vector<std::string>& lines);
// The content's lines, without their line feeds; a last line without one
// is a line too.
std::vector<std::string> content_lines(const std::string& content);

// A new task's file: a scorer check of program.txt for each output, with no
// exit line, for --update to fill.
std::string skeleton_task_file(const std::vector<std::string>& outputs);
constexpr const char* kInitAnswerFile = "answer.txt";

// The file with each block's exit line and content replaced by `observed`
// (one entry per block; an empty optional keeps the block), keeping every
// comment and the layout between blocks.
struct ObservedBlock {
  bool replace = false;
  int exit_code = 0;
  std::vector<std::string> lines;
};
std::string rewritten_task_file(const TaskFile& file, const std::vector<ObservedBlock>& observed);

}  // namespace taskcheck
