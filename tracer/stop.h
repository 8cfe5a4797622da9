// A stop of --stop-at, resolved against the program: before the Nth step
// that would run the instruction (any, when none is given) while the
// condition on a cell holds.
#pragma once

#include <cstdint>
#include <string>

struct Stop {
  std::int32_t instruction = 0;  // 0: every instruction
  std::uint64_t count = 1;
  bool conditional = false;
  std::int32_t cell = 0;  // the condition: memory[cell] == value
  std::int32_t value = 0;
  std::string written;    // as the command line gave it
  std::string condition;  // the condition as written
};

// Counts the steps that come to the stop, and says when the run is to stop.
class StopWatch {
 public:
  explicit StopWatch(const Stop& stop) : stop_(stop) {}

  // Before a step of `instruction`, with the memory as it is then: true when
  // the run stops before it.
  bool before_step(std::int32_t instruction, const std::int32_t* memory) {
    if (stop_.instruction != 0 && instruction != stop_.instruction) return false;
    ++arrivals_;
    if (stop_.conditional && memory[stop_.cell] != stop_.value) return false;
    return ++held_ == stop_.count;
  }

  // How near a run that never stopped came, `place` naming the instruction:
  // "not reached (loop,#4): instruction 5 (loop) ran 3 times".
  std::string not_reached(const std::string& place) const;

 private:
  Stop stop_;
  std::uint64_t arrivals_ = 0;  // steps of the instruction, or every step
  std::uint64_t held_ = 0;      // of them, those with the condition holding
};
