// The binding of scorer, with the machine's output also on standard output,
// where the setter sees what the program printed.
#pragma once

#include <cstdio>

#include "machine_io.h"
#include "scorer_io.h"

class ShownScorerIo final : public MachineIo {
 public:
  char read_char() override { return io_.read_char(); }
  std::int32_t read_int() override { return io_.read_int(); }
  void write_char(char c) override {
    io_.write_char(c);
    putc_unlocked(c, stdout);
  }
  void write_int(std::int32_t n) override {
    io_.write_int(n);
    std::printf("%d", n);
  }

 private:
  ScorerIo io_;
};
