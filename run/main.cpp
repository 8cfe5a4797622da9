// run: executes a machine program file with standard input and standard
// output as the machine's, for problem setters.
#include <cstdio>

#include "console_io.h"
#include "fast_loop.h"
#include "parser.h"
#include "standard_streams.h"
#include "testlib.h"

int main(int argc, char* argv[]) {
  // A closed standard output is lost output: its writes must fail, not vanish.
  attach_null_to_closed_standard_streams(true);
  if (argc != 2) quitf(_fail, "Program must be run with the following arguments: <source-code-file>");
  // "stdout" names the interactor's output and no file: nothing is opened for it.
  char stdout_name[] = "stdout";
  char* library_args[] = {argv[0], argv[1], stdout_name, nullptr};
  registerInteraction(3, library_args);
  read_program();
  ConsoleIo io;
  run(io);
  // A program that generates an answer file must not leave a cut one behind
  // a success status.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) quitf(_fail, "Can not write to standard output");
  return 0;
}
