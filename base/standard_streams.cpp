#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool is_closed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void attach_null_to_closed_standard_streams(bool closed_output_must_fail) {
  const int modes[] = {O_RDONLY, closed_output_must_fail ? O_RDONLY : O_WRONLY, O_WRONLY};
  // In order from 0: open() takes the lowest free number, the closed one.
  // Without /dev/null the descriptor stays closed, as it came.
  for (int fd = 0; fd <= 2; ++fd)
    if (is_closed(fd)) open("/dev/null", modes[fd]);
}
