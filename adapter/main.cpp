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

// An installed file whose choices cannot be read fails as a checker fails in
// every protocol: 3 is testlib's failure, and neither CMS's 0 nor Kattis's
// 42 or 43.
constexpr int kDamagedInstall = 3;

int serve_embedded(int argc, char** argv) {
  std::string why;
  const std::optional<Choices> choices = embedded_choices(why);
  if (choices) return serve(*choices, argc, argv);
  std::fprintf(stderr, "FAIL the installed adapter is damaged: %s\n", why.c_str());
  return kDamagedInstall;
}

}  // namespace

int main(int argc, char** argv) {
  if (has_embedded_choices()) return serve_embedded(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--install") == 0)
    return install(std::vector<std::string>(argv + 2, argv + argc), argv[0]);
  const bool asked = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  std::fprintf(asked ? stdout : stderr, usage, checker_names());
  return asked ? 0 : 2;
}
