// A quick exit: the routines registered for it run, last registered first,
// then the process ends without the at-exit routines and without flushing
// streams. The C library's std::quick_exit where it has one, the same
// sequence kept here where it has not.
#pragma once

// Registers `routine` for a quick exit; 0 on success, as std::at_quick_exit.
int kit_at_quick_exit(void (*routine)());

[[noreturn]] void kit_quick_exit(int status);
