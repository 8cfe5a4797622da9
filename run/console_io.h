// How `run` binds the machine: standard input and standard output.
#pragma once

#include <cstdint>

#include "machine_io.h"

class ConsoleIo final : public MachineIo {
 public:
  char read_char() override;
  std::int32_t read_int() override;
  void write_char(char c) override;
  void write_int(std::int32_t n) override;
};
