// The interpreter's only contact with its environment.
#pragma once

#include <cstdint>

class MachineIo {
 public:
  // The next input byte as a signed value; 26 at the end of input, on every later call too.
  virtual char read_char() = 0;
  // The next input integer; when none can be read the binding ends the process itself.
  virtual std::int32_t read_int() = 0;
  virtual void write_char(char c) = 0;
  // Writes n in decimal: a minus sign for negative numbers, then the digits.
  virtual void write_int(std::int32_t n) = 0;

 protected:
  ~MachineIo() = default;
};
