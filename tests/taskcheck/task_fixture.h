// Small task folders for taskcheck's tests, written into a directory of the
// test's own, and taskcheck run on them with the kit's programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// Reads one integer and prints ten "ok" lines when its square is 49: a
// checker for "print 7" that forgot -7.
inline const std::string kSquareIs49 =
    "geti $ 0\n* $ 0 $ 0 $ 1\n== $ 1 @ 49 $ 2\nif $ 2 @ 6\nif @ 1 @ -1\n= $ 3 @ 10\n"
    "putc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 7\nif @ 1 @ -1\n";
// The same with the fix: the number itself is compared with 7.
inline const std::string kIsSeven =
    "geti $ 0\n== $ 0 @ 7 $ 2\nif $ 2 @ 5\nif @ 1 @ -1\n= $ 3 @ 10\n"
    "putc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 6\nif @ 1 @ -1\n";

inline const std::string kFullMarksRecord = "exit 0\nok there are 10 lines \"ok\"\n10\n";
inline const std::string kNoPointsRecord = "exit 0\npoints 0.0 there are 0 lines \"ok\"\n0\n";

// A task folder: program.txt, right.out ("7"), wrong.out ("8"), answer.txt
// and the expected.txt given.
inline void write_task(const TempDir& dir, const std::string& expected, const std::string& program = kSquareIs49) {
  dir.write("program.txt", program);
  dir.write("right.out", "7\n");
  dir.write("wrong.out", "8\n");
  dir.write("answer.txt", "");
  dir.write("expected.txt", expected);
}

inline const std::string kRightHeader = "== scorer program.txt right.out answer.txt\n";
inline const std::string kWrongHeader = "== scorer program.txt wrong.out answer.txt\n";

inline const std::string kRightAndWrong = "# The task: print 7.\n== scorer program.txt right.out answer.txt\n" +
                                          kFullMarksRecord + "\n== scorer program.txt wrong.out answer.txt\n" +
                                          kNoPointsRecord;

// The folder as taskcheck names it: the path without a final slash.
inline std::string folder_of(const TempDir& dir) {
  std::string path = dir.path("");
  path.pop_back();
  return path;
}

// taskcheck with the programs of this build, and `arguments` after them.
inline ProcessResult taskcheck(const std::vector<std::string>& arguments, int timeout_seconds = 60) {
  std::vector<std::string> argv = {TASKCHECK,
                                   "--program",
                                   std::string("scorer=") + SCORER,
                                   "--program",
                                   std::string("run=") + RUN,
                                   "--program",
                                   std::string("trace=") + TRACE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_process(argv, {}, timeout_seconds);
}
