// Bytes shown on one line of a report: blanks and other invisible bytes as
// escapes, so that a line feed, a carriage return or a trailing blank can be
// seen and one report line stays one line.
#pragma once

#include <string>
#include <string_view>

// "\\n", "\\r", "\\t", "\\\\", "\\xNN" for other bytes outside 32-126, and a
// blank at the end or before a line end as "\\x20".
std::string escaped(std::string_view bytes);
