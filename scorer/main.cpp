// scorer: runs the test's machine program on the contestant's output and
// scores the test by the printed lines that read exactly "ok".
#include "entry.h"

int main(int argc, char* argv[]) { run_scorer(argc, argv); }
