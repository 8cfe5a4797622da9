/*
 * Sets the run mode and opens the global streams from the command line, either for a checker that
 * reads three files or for an interaction that reads the contestant from standard input. Wrong
 * arguments end in a failure verdict before any stream is opened.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eval_format.h"
#include "testlib.h"
#include "testlib_detail.h"

using namespace testlib_detail;

namespace {

constexpr const char* kCheckerArguments = "<input-file> <output-file> <answer-file> [<report-file> [<-appes>]]";
constexpr const char* kUsagePrefix = "Program must be run with the following arguments: ";
constexpr const char* kHelpHint = "\nUse \"--help\" to get help information";

bool asks_for_help(int argc, char* argv[]) { return argc > 1 && std::strcmp(argv[1], "--help") == 0; }

void write_help() {
  std::fprintf(stderr,
               "\nuntitled checker\n"
               "Checks one contestant's output and reports the verdict.\n\n"
               "%s\n    %s\n\n",
               kUsagePrefix, kCheckerArguments);
}

bool is_appes_flag(const char* flag) { return std::strcmp(flag, "-appes") == 0 || std::strcmp(flag, "-APPES") == 0; }

}  // namespace

void registerTestlibCmd(int argc, char* argv[]) {
  run_mode = RunMode::checker;
  if (asks_for_help(argc, argv)) {
    write_help();
    // A checker must end with a verdict, and help is none.
    const std::string line = record_message_line(RecordVerdict::fail, "Checker must end with quit or quitf call.");
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(kFailExitStatus);
  }
  // argc counts the program's name too, so 4 to 6 means three to five arguments.
  if (argc < 4 || argc > 6) quitf(_fail, "%s%s%s", kUsagePrefix, kCheckerArguments, kHelpHint);
  if (argc == 6 && !is_appes_flag(argv[5])) quitf(_fail, "%s%s", kUsagePrefix, kCheckerArguments);
  // The report settings come before the streams, because open_file can itself end the check with a
  // verdict.
  if (argc >= 5) report_path = argv[4];
  report_xml = argc == 6;

  inf.open_file(argv[1], _input);
  ouf.open_file(argv[2], _output);
  // A missing output file is the contestant's fault, hence _pe; without this test it would read as
  // empty.
  if (!ouf.is_open()) quitf(_pe, "File not found: \"%s\"", visible(argv[2]).c_str());
  ans.open_file(argv[3], _answer);
}

void registerInteraction(int argc, char* argv[]) {
  run_mode = RunMode::interaction;
  if (asks_for_help(argc, argv)) {
    write_help();
    std::exit(kFailExitStatus);
  }
  if (argc < 3 || argc > 6)
    quitf(_fail, "%s<input-file> <output-file> [<answer-file> [<report-file> [<-appes>]]]%s", kUsagePrefix, kHelpHint);
  inf.open_file(argv[1], _input);
  // Unlike open_file, this reads nothing yet, so an interactor can write first without blocking on
  // a contestant that waits for it.
  ouf.open_stdin(_output);
}
