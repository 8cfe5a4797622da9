// One session of the tracer: reads the program, runs it as run or as scorer
// would, and ends the process as that program would have ended it.
#pragma once

#include "options.h"

// `program_name` stands first in the command line the checking library is
// given. Throws a TracerError for a program, map or file the tracer cannot use.
[[noreturn]] void trace_session(const Options& options, char* program_name);
