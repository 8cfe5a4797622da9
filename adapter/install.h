// adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]: writes a copy
// of this executable, with the choices in its block, where the protocol's
// judging systems look for a checker in a problem package.
#pragma once

#include <string>
#include <vector>

namespace adapter {

// `operands` PROTOCOL CHECKER PACKAGE_DIR, `options` the protocol's options
// as words ("--scoring", "--score-scale=10"); `argv0` as the program was
// started. Returns the exit status; says on standard output which files it
// wrote, one a line, and on standard error why it did not.
int install(const std::vector<std::string>& operands, const std::vector<std::string>& options, const char* argv0);

}  // namespace adapter
