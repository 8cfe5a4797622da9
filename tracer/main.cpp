// trace: runs a machine program as run or as scorer would, on the plain
// reference loop, and explains the run: a line per step on request, and a
// summary at the end in the setter's terms.
#include <cstdio>

#include "command_line.h"
#include "options.h"
#include "session.h"
#include "standard_streams.h"
#include "tracer_error.h"

namespace trace_tool {
namespace {

int trace(int argc, char* argv[]) {
  try {
    const Options options = parse_options(argc, argv);
    if (options.request == command_line::Request::help) return command_line::write_help(kTool);
    if (options.request == command_line::Request::version) return command_line::write_version(kTool);
    trace_session(options, argv[0]);
  } catch (const TracerError& error) {
    std::fflush(stdout);
    if (error.with_usage()) return command_line::usage_error(kTool, error.what());
    std::fprintf(stderr, "%s: %s\n", kTool.name, error.what());
  }
  return kTracerErrorStatus;
}

}  // namespace
}  // namespace trace_tool

int main(int argc, char* argv[]) {
  // A closed standard output is lost output, as for run: its writes must
  // fail, not vanish or land in a file opened later.
  attach_null_to_closed_standard_streams(true);
  // A trace writes a line per step: stderr gets a buffer like any file.
  static char trace_buffer[1 << 16];
  std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  return trace_tool::trace(argc, argv);
}
