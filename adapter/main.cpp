// adapter: runs one of the kit's checkers under a judging system's protocol
// (testlib-style, CMS, Kattis/DOMjudge), or installs itself into a problem
// package with those choices built in.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "embedded.h"
#include "install.h"
#include "protocols.h"

namespace {

constexpr const char* usage =
    "usage: adapter --install PROTOCOL CHECKER PACKAGE_DIR [OPTION...]\n"
    "  PROTOCOL: testlib (option --points-exit-0), cms,\n"
    "            kattis (options --scoring, --score-scale=10 with --scoring)\n"
    "  CHECKER: %s\n"
    "The file installed runs the checker as the protocol's judging systems call it.\n";

// A file that cannot judge fails as a checker fails in every protocol: 3 is
// testlib's failure, and neither CMS's 0 nor Kattis's 42 or 43.
constexpr int kCannotJudge = 3;
constexpr int kUsageError = 2;

int serve_embedded(const EmbeddedChoices& embedded, int argc, char** argv) {
  if (embedded.state == BlockState::installed) return serve(*embedded.choices, argc, argv);
  std::fprintf(stderr, "FAIL adapter: the installed file is damaged: %s\n", embedded.why.c_str());
  return kCannotJudge;
}

}  // namespace

int main(int argc, char** argv) {
  const EmbeddedChoices embedded = embedded_choices();
  if (embedded.state != BlockState::empty) return serve_embedded(embedded, argc, argv);
  // Called as a checker: a judging system reads a failure, never a verdict.
  if (argc >= 2 && argv[1][0] != '-') {
    std::fprintf(stderr,
                 "FAIL adapter: not installed: this is the adapter as built, which judges nothing; "
                 "make a checker with adapter --install PROTOCOL CHECKER PACKAGE_DIR\n");
    return kCannotJudge;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--install") == 0)
    return install(std::vector<std::string>(argv + 2, argv + argc), argv[0]);
  const bool asked = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  std::fprintf(asked ? stdout : stderr, usage, checker_names());
  return asked ? 0 : kUsageError;
}
