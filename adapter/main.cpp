// adapter: runs one of the kit's checkers under a judging system's protocol
// (testlib-style, CMS, Kattis/DOMjudge), or installs itself into a problem
// package with those choices built in.
//
// An installed file reads its command line as its protocol gives it (Kattis
// flags may begin with -), never through the option parser; the adapter as
// built reads its own commands through it.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "embedded.h"
#include "install.h"
#include "protocols.h"

namespace adapter {

namespace {

// The exit statuses of the adapter as built; an installed file's are its
// protocol's.
constexpr int kUsageStatus = 2;   // a wrong command line, or --install could not install
constexpr int kCannotJudge = 3;   // called as a checker: not installed, or the installed choices damaged

enum OptionId { kInstall, kPointsExitZero, kScoring, kScoreScale };

constexpr command_line::Option kOptions[] = {
    {kInstall, "install", '\0', nullptr,
     "write a checker for PROTOCOL (testlib, cms or kattis) that runs CHECKER\n"
     "into the problem package PACKAGE_DIR, which must exist, and print each file written"},
    {kPointsExitZero, "points-exit-0", '\0', nullptr, "testlib: points end with exit 0 instead of 7"},
    {kScoring, "scoring", '\0', nullptr,
     "kattis: a validator for a scoring problem (validation: custom score),\n"
     "with score.txt; without it, pass-fail (validation: custom)"},
    {kScoreScale, "score-scale", '\0', "N", "kattis with --scoring: score.txt from 0 to 1 (N = 1, the default) or 0 to 10"},
};

std::string notes() {
  return "CHECKER: " + checker_names() +
         "\n"
         "The file installed runs the checker as the protocol's judging systems call it.\n";
}

const std::string kNotes = notes();

const command_line::Tool kTool{
    "adapter",
    "usage: adapter --install PROTOCOL CHECKER PACKAGE_DIR [--points-exit-0 | --scoring [--score-scale=N]]\n",
    kOptions,
    kNotes.c_str(),
    kUsageStatus,
    kUsageStatus,
};

int serve_embedded(const EmbeddedChoices& embedded, int argc, char** argv) {
  if (embedded.state == BlockState::installed) return serve(*embedded.choices, argc, argv);
  std::fprintf(stderr, "FAIL adapter: the installed file is damaged: %s\n", embedded.why.c_str());
  return kCannotJudge;
}

// PROTOCOL CHECKER [OPTION...] for the choices, from what the parser read.
int run_install(const command_line::Arguments& arguments, const char* argv0) {
  bool install_asked = false;
  std::vector<std::string> choice_options;
  for (const command_line::Given& given : arguments.options) {
    switch (given.option->id) {
      case kInstall:
        install_asked = true;
        break;
      case kScoreScale:
        choice_options.push_back("--score-scale=" + given.value);
        break;
      default:
        choice_options.push_back(command_line::spelling(*given.option));
    }
  }
  if (!install_asked) return command_line::usage_error(kTool, "nothing to do: --install is the adapter's one command");
  if (arguments.operands.size() != 3)
    return command_line::usage_error(kTool, "--install needs PROTOCOL, CHECKER and PACKAGE_DIR");
  return install(arguments.operands, choice_options, argv0);
}

}  // namespace

}  // namespace adapter

int main(int argc, char** argv) {
  using namespace adapter;
  const EmbeddedChoices embedded = embedded_choices();
  if (embedded.state != BlockState::empty) return serve_embedded(embedded, argc, argv);
  // Called as a checker: a judging system reads a failure, never a verdict.
  if (argc >= 2 && argv[1][0] != '-') {
    std::fprintf(stderr,
                 "FAIL adapter: not installed: this is the adapter as built, which judges nothing; "
                 "make a checker with adapter --install PROTOCOL CHECKER PACKAGE_DIR\n");
    return kCannotJudge;
  }
  int status = 0;
  const auto arguments = command_line::read_command_line(kTool, argc, argv, status);
  if (!arguments) return status;
  return run_install(*arguments, argv[0]);
}
