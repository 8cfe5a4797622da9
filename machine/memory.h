// The machine memory's size: 8388608 cells (the cells themselves, zero at
// start, are the step loops' `data`).
#pragma once

#include <cstdint>

constexpr std::uint32_t kMemoryCells = 8388608;
constexpr std::uint32_t kLastAddress = kMemoryCells - 1;

// One unsigned comparison rejects negative and too large numbers alike.
inline bool is_valid_address(std::int32_t address) { return static_cast<std::uint32_t>(address) <= kLastAddress; }
