// The ways the kit shows bytes to a person, each named for the output that
// shows them so. Every one of those outputs depends on its way byte for byte:
// a change here is a change of that output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A byte that a terminal may take as the start or part of a control sequence.
constexpr bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Checkers' messages: `text` with each control byte as '.', so that a verdict
// line read on a terminal cannot move the cursor, recolour or hide the text
// after it.
std::string visible(std::string_view text);

// A byte that the setter's tools' diagnostics show as an escape: a control
// byte other than a tab, which stays so that a caret line can follow it.
constexpr bool is_escaped_control(unsigned char c) { return is_control_byte(c) && c != '\t'; }

// The setter's tools' diagnostics: each byte of is_escaped_control() as "\0"
// or as "\x" and two lowercase hexadecimal digits, every other byte as it is.
std::string escaped_controls(std::string_view text);

// One line of a report that must stay one line and show every byte: "\n",
// "\r", "\t", "\\", "\xNN" for any other byte outside 32-126, and a blank at
// the end or before a line end, the one a reader cannot see, as "\x20".
std::string one_line_escaped(std::string_view bytes);

// Messages that CMS reads: every byte outside printable ASCII (32 to 126) as
// "\x" and two lowercase hexadecimal digits. CMS decodes a checker's standard
// error as UTF-8 and refuses, as a checker failure, a text with a character
// from U+0000 to U+0008, U+000A to U+001F or U+007F to U+00BF, so a
// contestant's bytes quoted in a message would turn a wrong output into a
// judge error; the escaped text is plain ASCII whatever it quotes.
std::string ascii_escaped(std::string_view text);

// Cells that hold printable bytes (32 to 126, tab, line feed, carriage
// return), maybe followed by zeros, as a quoted text with C's escapes:
// 104 105 10 0 is "hi\n". Empty when the cells spell no such text.
std::string quoted_cell_text(const std::int32_t* values, std::size_t count);
