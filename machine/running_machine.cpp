#include "running_machine.h"

#include "testlib.h"

// Aligned for the huge pages the fast loop asks for.
alignas(2 * 1024 * 1024) std::int32_t data[kMemoryCells];

void runtime_error() { quitf(_wa, "Runtime Error"); }
void time_limit_exceeded() { quitf(_wa, "Time Limit Exceeded"); }
