#include "console_io.h"

#include <cstdio>

#include "testlib.h"

char ConsoleIo::read_char() { return ouf.readChar(); }
std::int32_t ConsoleIo::read_int() { return ouf.readInt(); }
// Straight into the standard stream's buffer; it is written out at exit.
void ConsoleIo::write_char(char c) { putc_unlocked(c, stdout); }
void ConsoleIo::write_int(std::int32_t n) { std::printf("%d", n); }
