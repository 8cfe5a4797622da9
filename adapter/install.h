// adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]: writes a copy
// of this executable, with the choices in its block, where the protocol's
// judging systems look for a checker in a problem package.
#pragma once

#include <string>
#include <vector>

// `words` after --install; `argv0` as the program was started. Returns the
// exit status; says on standard output where the file went, on standard
// error why it did not.
int install(const std::vector<std::string>& words, const char* argv0);
