#pragma once

#include <cstdio>

#include "reader.h"
#include "rules.h"

// The frame every comparator shares: the command line, the eval record, the
// two files to compare, and the one way out.

inline constexpr const char* eval_record_path = "/tmp/_eval.score";
inline constexpr const char* text_right_message = "Right Output!!!";
inline constexpr const char* integer_right_message = "Right output!!!";

extern Reader fpout;  // the contestant's output
extern Reader fpans;  // the expected answer
extern FILE* fpeval;  // the eval record; null until opened

// Ends with "Invalid Call!" unless the program got exactly <in> <out> <ans>.
void check_arguments(int argc);

// Opens the record, then the output, then the answer; returns only when all
// three are open.
void open_files(const char* output_path, const char* answer_path, const char* record_path);

// The only way a comparator ends: records the verdict if the record is open,
// and exits with status 1 for a nonzero score, 0 otherwise.
[[noreturn]] void output(const char* message, int score);

[[noreturn]] void output_verdict(Verdict verdict, const char* right_message);
