// Text split into lines, one way for every room: a line is what comes before
// a line feed, and what follows the last line feed when anything does, so a
// text that ends in a line feed has no empty line after it and an empty text
// has no line at all. A carriage return stays part of its line.
#pragma once

#include <string_view>

// Calls `visit(line)`, a line without its line feed, for each line of `text`
// in order, as long as `visit` returns true; false when it stopped the walk.
template <typename Visit>
bool for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    if (!visit(text.substr(0, feed))) return false;
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
  }
  return true;
}
