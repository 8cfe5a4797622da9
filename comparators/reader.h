#pragma once

#include "byte_source.h"

// The comparators read each file through the byte layer's buffered source, so
// the rules can scan bytes in tight loops. It keeps the two facts the rules
// depend on: whether a read has run into the end of the file (what feof would
// report) and whether a read has failed, which ends in the wrong verdict.
using Reader = ByteSource;

// Opens a file and points the reader at its start; false when it cannot be opened.
bool open_reader(Reader& reader, const char* path);
