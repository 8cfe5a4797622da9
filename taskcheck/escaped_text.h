// The search's old name for one_line_escaped() (shown_bytes.h), which shows
// a report line's bytes; kept only until the search's files call it by that
// name.
#pragma once

#include <string>
#include <string_view>

#include "shown_bytes.h"

namespace taskcheck {

inline std::string escaped(std::string_view bytes) { return one_line_escaped(bytes); }

}  // namespace taskcheck
