// The three ways judging systems call a checker, each mapped onto one
// private check of the kit's checker.
#pragma once

#include "choices.h"

namespace adapter {

// Serves one call: argv as the judging system gives it, argv[0] the
// program's own name. Returns the exit status the protocol asks for.
int serve(const Choices& choices, int argc, char** argv);

}  // namespace adapter
