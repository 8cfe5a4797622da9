// Failures that come from the limits of the process or of the machine, not
// from the file that was asked for: a check that meets one is the judge's
// failure, never a verdict on the contestant.
#pragma once

#include <cerrno>

// Too many open files in the process (EMFILE) or on the machine (ENFILE),
// or no memory for the open (ENOMEM).
inline bool is_limit_of_the_process(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }
