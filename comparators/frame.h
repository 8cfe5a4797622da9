#pragma once

#include <cstdio>

#include "eval_format.h"
#include "eval_record.h"
#include "reader.h"
#include "rules.h"

// The frame every comparator shares: the command line, the eval record, the
// two files to compare, and the one way out.

inline constexpr const char* text_right_message = comparator_message::text_right;
inline constexpr const char* integer_right_message = comparator_message::integer_right;

extern Reader fpout;  // the contestant's output
extern Reader fpans;  // the expected answer
extern int fpeval;    // the eval record's descriptor; -1 until opened

// The frame's first step: attaches /dev/null to closed standard streams, then
// ends with "Invalid Call!" unless the program got exactly <in> <out> <ans>.
void check_arguments(int argc);

// Opens the record (locked and emptied, see open_eval_record), then the
// output, then the answer; returns only when all three are open.
void open_files(const char* output_path, const char* answer_path, const char* record_path);

// The only way a comparator ends: records the verdict if the record is open,
// and exits with status 1 for a nonzero score, 0 otherwise. A record that
// cannot be written whole is left empty, and the status is then 0. A null
// `message` is a check that failed with no verdict: the record is left empty
// and the status is 0.
[[noreturn]] void output(const char* message, int score);

[[noreturn]] void output_verdict(RuleVerdict verdict, const char* right_message);

// A comparison rule of rules.h.
using Rule = RuleVerdict (*)(Reader& out, Reader& ans);

// A whole comparator: the frame around `rule`, from the command line to the
// exit; each comparator's main, and the adapter, call it.
[[noreturn]] void compare(int argc, char** argv, Rule rule, const char* right_message);
