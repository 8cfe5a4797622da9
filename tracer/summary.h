// The end of every run: a summary on standard error, then the lines that run
// or scorer would have written, then the exit status they would have given.
#pragma once

#include <cstdio>

#include "options.h"
#include "testlib.h"

// How the run is judged: as run or as scorer.
void set_judged_as(RunAs mode);
// From here on a scorer would write a score line at its end.
void expect_score_line();

// The library's verdict handler: every verdict of the run ends here.
[[noreturn]] void finish_with_verdict(const Verdict& verdict);
// A halt as run: nothing more is judged.
[[noreturn]] void finish_with_halt();
// The run was stopped at a chosen instruction: the summary with the machine's state.
[[noreturn]] void finish_stopped();
