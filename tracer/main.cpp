// trace: runs a machine program as run or as scorer would, on the plain
// reference loop, and explains the run: a line per step on request, and a
// summary at the end in the setter's terms.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "options.h"
#include "session.h"
#include "standard_streams.h"
#include "tracer_error.h"

int main(int argc, char* argv[]) {
  // A closed standard output is lost output, as for run: its writes must
  // fail, not vanish or land in a file opened later.
  attach_null_to_closed_standard_streams(true);
  // A trace writes a line per step: stderr gets a buffer like any file.
  static char trace_buffer[1 << 16];
  std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  try {
    const Options options = parse_options(argc, argv);
    if (options.help) {
      std::fputs(usage_text(), stdout);
      if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw TracerError(std::string("cannot write standard output: ") + std::strerror(errno));
      return 0;
    }
    trace_session(options, argv[0]);
  } catch (const TracerError& error) {
    if (error.with_usage()) std::fputs(usage_text(), stderr);
    std::fflush(stdout);
    std::fprintf(stderr, "trace: %s\n", error.what());
    return kTracerErrorStatus;
  }
}
