/*
 * Reads and writes whole files in binary mode, reporting failure through the returned bool.
 */
#include "whole_files.h"

#include <fstream>
#include <sstream>

bool load_file(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  content = text.str();
  return !in.bad();
}

bool save_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing flushes buffered bytes, so a write that fails this late still shows in the result.
  out.close();
  return static_cast<bool>(out);
}
