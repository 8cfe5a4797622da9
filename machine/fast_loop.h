// Executes the program table on the machine memory.
#pragma once

#include <cstdint>

#include "machine_io.h"
#include "running_machine.h"

#ifdef KIT_FUZZ_HOOKS
// Fuzz builds only: the fast loop leaves behind how many instructions it
// executed (the halting or faulting one included).
inline std::int32_t fast_loop_steps = 0;
#endif

// Returns only when the program halts by a jump to -1; a fault ends the process
// with "Runtime Error", an exhausted budget with "Time Limit Exceeded".
void run(MachineIo& io);
