// lines_text_nowhite: compares the visible bytes of the whole file.
#include "frame.h"

int main(int argc, char** argv) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(lines_text_nowhite(fpout, fpans), text_right_message);
}
