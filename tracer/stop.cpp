/*
 * Words how near a run came to its stop from the two counts before_step keeps: arrivals at the
 * instruction, and those where the condition also held.
 */
#include "stop.h"

std::string StopWatch::not_reached(const std::string& place) const {
  std::string text = "not reached (" + stop_.written + "): ";
  const std::string held = std::to_string(held_);
  if (stop_.instruction == 0)
    return text + stop_.condition + " held before " + held + " of the " + std::to_string(arrivals_) + " steps";
  text += "instruction " + place + " ran " + std::to_string(arrivals_) + (arrivals_ == 1 ? " time" : " times");
  if (stop_.conditional) text += ", with " + stop_.condition + " before " + held + " of them";
  return text;
}
