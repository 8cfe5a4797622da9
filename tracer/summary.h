// The summary of a run, as the tracer writes it on standard error at the end:
// how the run ended and where, in the setter's terms.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "describe.h"
#include "run_record.h"
#include "testlib.h"

// `verdict` is the verdict that ended the run, or nullptr for a halt as run or
// a stop; `memory` the machine's cells, shown for a run stopped at an instruction.
std::string summary_text(const RunRecord& record, const SourceView& view, const Verdict* verdict,
                         std::span<const std::int32_t> memory);
