// Executes the program table on the machine memory.
#pragma once

#include <cstdint>

#include "machine_io.h"

constexpr std::int32_t kStepBudget = 10000000;

// Returns only when the program halts by a jump to -1; a fault ends the process
// with "Runtime Error", an exhausted budget with "Time Limit Exceeded".
void run(MachineIo& io);

[[noreturn]] void runtime_error();

// The division rule: truncated toward zero for a >= 0, and ~(~a / b) for
// a < 0, which never overflows. A zero divisor is a fault.
std::int32_t divide(std::int32_t a, std::int32_t b);
