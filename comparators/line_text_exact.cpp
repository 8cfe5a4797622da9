// line_text_exact: compares the first line byte for byte.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, line_text_exact, text_right_message); }
