// adapter: runs one of the kit's checkers under a judging system's protocol
// (testlib-style, CMS, Kattis/DOMjudge), or installs itself into a problem
// package with those choices built in.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "embedded.h"
#include "install.h"
#include "protocols.h"

namespace {

constexpr const char* usage =
    "usage: adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]\n"
    "  PROTOCOL: testlib (option --points-exit-0), cms, kattis (option --score-scale=10)\n"
    "  CHECKER: %s\n"
    "The file installed runs the checker as the protocol's judging systems call it.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<Choices> choices = embedded_choices()) return serve(*choices, argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--install") == 0)
    return install(std::vector<std::string>(argv + 2, argv + argc), argv[0]);
  const bool asked = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  std::fprintf(asked ? stdout : stderr, usage, checker_names());
  return asked ? 0 : 2;
}
