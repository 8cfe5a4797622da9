// Apart from the memory itself, so that a program that never clears it
// (scorer, which runs once) links no call that drops pages.
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "running_machine.h"

// The kernel drops the pages, and the next touch of each finds it zero; the
// memory is aligned to 2 MiB, so the whole table is whole pages.
void clear_memory() {
#ifdef __linux__
  if (::madvise(data, sizeof data, MADV_DONTNEED) == 0) return;
#endif
  std::memset(data, 0, sizeof data);
}
