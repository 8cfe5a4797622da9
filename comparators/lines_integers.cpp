// lines_integers: compares all integers, a missing one read as -1.
#include "frame.h"

int main(int argc, char** argv) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(lines_integers(fpout, fpans), integer_right_message);
}
