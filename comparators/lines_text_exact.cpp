// lines_text_exact: compares every byte of the whole file but line feeds, up to the first byte 0x80 to 0xFF.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, lines_text_exact, text_right_message); }
