// The tracer's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "addressing.h"

enum class RunAs { run, scorer };

struct Options {
  bool help = false;  // --help: nothing else is read
  RunAs mode = RunAs::run;
  std::string program;            // as run: the program file; as scorer: the test's input file
  std::string contestant_output;  // as scorer: the machine's input
  std::string answer;             // as scorer: passed on like scorer's third file, never read
  std::string input_file;         // as run: instead of standard input
  std::string output_file;        // as run: instead of standard output
  std::string map_file;           // the program is machine text with the assembler's map
  bool assembly = false;          // the program is assembly source
  bool trace = false;
  std::uint64_t trace_limit = UINT64_MAX;  // steps traced at most
  // --only and --stop-at as written, resolved once the program is read.
  std::optional<RangeRef> only;
  std::optional<StopRef> stop;
};

// Reads the command line; a malformed one throws a TracerError that asks for
// the usage text.
Options parse_options(int argc, char* argv[]);

const char* usage_text();
