#include "quick_exit.h"

#include <cstdlib>

#if KIT_HAVE_QUICK_EXIT

int kit_at_quick_exit(void (*routine)()) { return std::at_quick_exit(routine); }

void kit_quick_exit(int status) { std::quick_exit(status); }

#else

namespace {

// As many as the C++ standard lets a program count on.
constexpr int kMostRoutines = 32;
void (*routines[kMostRoutines])();
int registered = 0;

}  // namespace

int kit_at_quick_exit(void (*routine)()) {
  if (registered == kMostRoutines) return -1;
  routines[registered++] = routine;
  return 0;
}

void kit_quick_exit(int status) {
  while (registered > 0) routines[--registered]();
  std::_Exit(status);
}

#endif
