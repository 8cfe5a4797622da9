#include "step_trace.h"

#include "interpreter.h"

void traced_run(MachineIo& io, const TraceSettings&) { run(io); }
