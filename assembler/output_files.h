// The assembler's outputs written whole or not at all. A program and its map
// belong together: a failed write must leave neither a cut file nor a new map
// beside an old program.
#pragma once

#include <string>
#include <vector>

struct OutputFile {
  std::string path;  // "-" is standard output
  std::string text;
};

// Writes every file whole or leaves every regular target as it was. A regular
// file (or a new one) is written to a temporary file in its own folder, and
// all of them are renamed into place only once every output is whole. A target
// that is no regular file (standard output, /dev/null, a FIFO) cannot be
// replaced: it is written directly, after the temporary files are whole and
// before any rename, so that its failure still changes no regular file.
// Returns false with `failure` saying what could not be written and why.
bool write_outputs(const std::vector<OutputFile>& files, std::string& failure);

// Writes `text` to standard output and flushes it; false with `failure` set
// when it cannot be written whole.
bool write_standard_output(const std::string& text, std::string& failure);
