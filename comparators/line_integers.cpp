// line_integers: compares all integers, a missing one read as the previous value.
#include "frame.h"

int main(int argc, char** argv) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(line_integers(fpout, fpans), integer_right_message);
}
