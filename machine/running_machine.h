// What both step loops share: the memory they run on, the step budget, and
// the two verdicts that end a run short of a halt.
#pragma once

#include <cstdint>

#include "memory.h"

extern std::int32_t data[kMemoryCells];

// Every cell back to zero, at the cost of what a run touched where the
// system can drop pages.
void clear_memory();

// Every cell back to zero, at the cost of what a run touched where the
// system lets pages be dropped.
void clear_memory();

constexpr std::int32_t kStepBudget = 10000000;

#ifdef KIT_FUZZ_HOOKS
// Fuzz builds only: a target may lower the budget so that a run takes
// microseconds.
inline std::int32_t step_budget = kStepBudget;
#else
constexpr std::int32_t step_budget = kStepBudget;
#endif

[[noreturn]] void runtime_error();
[[noreturn]] void time_limit_exceeded();
