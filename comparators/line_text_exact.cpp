// line_text_exact: compares the first line byte for byte.
#include "frame.h"

int main(int argc, char** argv) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(line_text_exact(fpout, fpans), text_right_message);
}
