/*
 * Turns the text of expected.txt into blocks and writes it back with new results. Parsing keeps
 * the whole file as lines and gives each block indices into them, so rewriting can copy what must
 * stay word for word instead of rebuilding it from the parsed fields. Those indices hold only
 * while the lines stay as parsed.
 */
#include "task_file.h"

#include <sstream>

#include "text_lines.h"

namespace taskcheck {

namespace {

constexpr const char* kHeaderMark = "== ";
constexpr const char* kExitMark = "exit ";

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool is_comment(const std::string& line) { return starts_with(line, "#"); }

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void drop_trailing_empty_lines(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

}  // namespace

TaskFile parse_task_file(const std::string& text) {
  TaskFile file;
  file.lines = content_lines(text);
  Block* block = nullptr;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string& line = file.lines[i];
    if (is_comment(line)) continue;
    if (starts_with(line, kHeaderMark)) {
      // A block ends where the next header stands. Set it before push_back, which may move the
      // blocks and leave this pointer dangling; the pointer is then taken afresh from back().
      if (block != nullptr) block->end_line = i;
      file.blocks.push_back(Block{});
      block = &file.blocks.back();
      block->header = line.substr(3);
      block->words = split_words(block->header);
      block->first_line = i;
      continue;
    }
    if (block == nullptr) {
      if (line.empty()) continue;
      file.error = "text before the first block must be a comment: " + line;
      file.error_line = i + 1;
      return file;
    }
    if (block->exit_line.empty() && block->lines.empty()) {
      // The placeholder keeps exit_line from staying empty, so the lines after an empty one count
      // as content. expected_exit gives -1 for it.
      block->exit_line = line.empty() ? "missing" : line;
      block->exit_line_at = i;
    } else
      block->lines.push_back(line);
  }
  if (block == nullptr) {
    file.error = "expected.txt holds no check";
    return file;
  }
  block->end_line = file.lines.size();
  // Done only once a block is complete, since an empty line is layout only when no content
  // follows: "a", "", "b", "" keeps its first three lines.
  for (Block& b : file.blocks) drop_trailing_empty_lines(b.lines);
  return file;
}

// The limit of three digits keeps std::stoi from overflowing. "exit 007" gives 7, while "exit
// 1000", "exit -1" and "exit 1 " with a trailing blank give -1.
int expected_exit(const Block& block) {
  if (!starts_with(block.exit_line, kExitMark)) return -1;
  const std::string digits = block.exit_line.substr(5);
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> content_lines(const std::string& content) {
  std::vector<std::string> lines;
  for_each_line(content, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

std::string skeleton_task_file(const std::vector<std::string>& outputs) {
  std::string text =
      "# Made by taskcheck --init: each output judged by program.txt, with what\n"
      "# it gave then. Right or wrong, it is what the checker did: read each\n"
      "# check, and name the outputs that are right answers right*.out.\n";
  for (const std::string& output : outputs)
    text += std::string("\n") + kHeaderMark + "scorer program.txt " + output + " " + kInitAnswerFile + "\n";
  return text;
}

// `observed` must hold an entry for every block, in the same order, as it is indexed without a
// check. With no blocks the whole file is copied.
std::string rewritten_task_file(const TaskFile& file, const std::vector<ObservedBlock>& observed) {
  std::vector<std::string> out(
      file.lines.begin(), file.lines.begin() + (file.blocks.empty() ? file.lines.size() : file.blocks[0].first_line));
  for (std::size_t b = 0; b < file.blocks.size(); ++b) {
    const Block& block = file.blocks[b];
    const auto first = file.lines.begin() + block.first_line, end = file.lines.begin() + block.end_line;
    if (!observed[b].replace) {
      out.insert(out.end(), first, end);
      continue;
    }
    out.push_back(*first);
    out.push_back(kExitMark + std::to_string(observed[b].exit_code));
    out.insert(out.end(), observed[b].lines.begin(), observed[b].lines.end());
    // What is not content stays: the comments among the content, then the
    // comments and empty lines after its last line, in their order.
    auto tail = end;
    while (tail != first + 1 && (is_comment(*(tail - 1)) || (tail - 1)->empty())) --tail;
    // For a block of header, "exit 0", "# a", "x", "", "# b", tail stops just after "x": "# a"
    // moves below the new content, then "" and "# b" follow as they stood.
    for (auto line = first + 1; line != tail; ++line)
      if (is_comment(*line)) out.push_back(*line);
    out.insert(out.end(), tail, end);
  }
  return joined_lines(out);
}

}  // namespace taskcheck
