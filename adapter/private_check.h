// One check in a directory of its own: the checker runs in a child process
// whose EVAL_RECORD names a file there.
#pragma once

#include <string>

#include "judgement.h"
#include "private_directory.h"

// Whether the checker may read the adapter's standard input, as the file
// /dev/stdin.
enum class StandardInput { closed, passed_on };

// Runs `checker` on the three files with its record in `dir`.
CheckResult run_private_check(const PrivateDirectory& dir, const Checker& checker, const std::string& input,
                              const std::string& output, const std::string& answer, StandardInput stdin_use = StandardInput::closed);
