// trace: runs a machine program as run or as scorer would, on the plain
// reference loop, and explains the run: a line per step on request, and a
// summary at the end in the setter's terms.
#include <cstdio>

#include "options.h"
#include "session.h"
#include "tracer_error.h"

int main(int argc, char* argv[]) {
  // A trace writes a line per step: stderr gets a buffer like any file.
  static char trace_buffer[1 << 16];
  std::setvbuf(stderr, trace_buffer, _IOFBF, sizeof trace_buffer);
  try {
    const Options options = parse_options(argc, argv);
    if (options.help) {
      std::fputs(usage_text(), stdout);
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
