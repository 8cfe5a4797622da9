// State shared by the library's own sources, set once by the set-up routines.
#pragma once

#include <string>

#include "testlib.h"

namespace testlib_detail {

enum class RunMode { none, checker, interaction };

extern RunMode run_mode;
extern std::string report_path;  // empty when no report file is named
extern bool report_xml;

[[noreturn]] void raise_verdict(TResult result, std::string message, std::string points = {});

}  // namespace testlib_detail
