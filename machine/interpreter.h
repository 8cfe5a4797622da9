// Executes the program table on the machine memory.
#pragma once

#include <cstdint>

#include "machine_io.h"

constexpr std::int32_t kStepBudget = 10000000;

#ifdef KIT_FUZZ_HOOKS
// Fuzz builds only: a target may lower the budget so that a run takes
// microseconds, and the fast loop leaves behind how many instructions it
// executed (the halting or faulting one included).
inline std::int32_t step_budget = kStepBudget;
inline std::int32_t fast_loop_steps = 0;
#else
constexpr std::int32_t step_budget = kStepBudget;
#endif

// Returns only when the program halts by a jump to -1; a fault ends the process
// with "Runtime Error", an exhausted budget with "Time Limit Exceeded".
void run(MachineIo& io);

[[noreturn]] void runtime_error();
[[noreturn]] void time_limit_exceeded();
