// lines_text_exact: compares every byte of the whole file but line feeds, up to the first byte 0x80 to 0xFF.
#include "frame.h"

int main(int argc, char** argv) {
  check_arguments(argc);
  open_files(argv[2], argv[3], eval_record_path());
  output_verdict(lines_text_exact(fpout, fpans), text_right_message);
}
