// line_text_nowhite: compares the visible bytes of the first line.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, line_text_nowhite, text_right_message); }
