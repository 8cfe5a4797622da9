// The tracer's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "addressing.h"
#include "command_line.h"

enum class RunAs { run, scorer };

// The files are paths to open: a "-" given for one that is read has become
// standard input's path, one given for --input or --output the console (an
// empty name).
struct Options {
  command_line::Request request = command_line::Request::run;  // --help or --version: nothing else is read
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

namespace trace_tool {

// The tracer's name, usage, options and exit statuses for the messages,
// --help and --version.
extern const command_line::Tool kTool;

// Reads the command line; a malformed one throws a TracerError, which asks
// for the usage text when the words themselves do not fit it.
Options parse_options(int argc, const char* const argv[]);

}  // namespace trace_tool
