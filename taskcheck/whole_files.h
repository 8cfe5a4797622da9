// A file read or written whole: the task's own files and the checks' records.
#pragma once

#include <string>

bool load_file(const std::string& path, std::string& content);
bool save_file(const std::string& path, const std::string& content);
