// The check itself, once the library has taken the command line: parse the
// test's program, run it on the contestant's output, score the "ok" lines.
#pragma once

#include "machine_io.h"

// What the score line shows when the process ends.
extern int score;

// Ends with the check's verdict; `io` is the machine's binding (ScorerIo).
[[noreturn]] void score_test(MachineIo& io);

// Ends with the verdict of the "ok" lines that a halted run printed.
[[noreturn]] void score_ok_lines();
