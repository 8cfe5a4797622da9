// How `scorer` binds the machine: input from the contestant's output (`ouf`),
// output into `pout`.
#pragma once

#include <cstdint>

#include "machine_io.h"

// The machine's output as the verdict needs it: `scorer` judges it only by its
// lines that read exactly "ok", so it follows the text line by line instead
// of holding it, and a run that prints 100 MB needs no memory for it.
class OkLineCounter {
 public:
  void put(char c);
  // Writes a number; its digits end any chance of the line being "ok".
  void put_number() { state_ = State::other; }
  // The lines that are exactly "ok"; a last line without a line feed counts too.
  int ok_lines() const { return ok_lines_ + (state_ == State::ok ? 1 : 0); }

 private:
  enum class State { line_start, o, ok, other };
  State state_ = State::line_start;
  int ok_lines_ = 0;
};

extern OkLineCounter pout;

class ScorerIo final : public MachineIo {
 public:
  char read_char() override;
  std::int32_t read_int() override;
  void write_char(char c) override;
  void write_int(std::int32_t n) override;
};
