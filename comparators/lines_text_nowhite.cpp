// lines_text_nowhite: compares the visible bytes of the whole file.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, lines_text_nowhite, text_right_message); }
