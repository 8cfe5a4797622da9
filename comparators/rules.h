#pragma once

#include "reader.h"

// The seven comparison rules. Each reads the contestant's output and the
// expected answer from their start and gives one of two verdicts; a read error
// on either file always gives the wrong one.
enum class RuleVerdict { wrong, right };

// Text rules: a step takes one character from each file by the rule's
// selection; a byte 0x80 to 0xFF or the end of the file counts as a line feed.
RuleVerdict lines_text_nowhite(Reader& out, Reader& ans);  // visible bytes of the whole file
RuleVerdict line_text_nowhite(Reader& out, Reader& ans);   // visible bytes of the first line
RuleVerdict lines_text_exact(Reader& out, Reader& ans);    // every byte but line feeds
RuleVerdict line_text_exact(Reader& out, Reader& ans);     // the first line byte for byte

// Integer rules: decimal integers as "%d" reads them, compared by exact value.
RuleVerdict lines_integers(Reader& out, Reader& ans);  // all integers, a missing one is -1
RuleVerdict line_integers(Reader& out, Reader& ans);   // all integers, a missing one is the previous
RuleVerdict one_integer(Reader& out, Reader& ans);     // the first integer, a missing one is -1

// What a rule that found the files matching reports: right, unless a read failed.
inline RuleVerdict right_unless_failed(const Reader& out, const Reader& ans) {
  return out.failed || ans.failed ? RuleVerdict::wrong : RuleVerdict::right;
}
