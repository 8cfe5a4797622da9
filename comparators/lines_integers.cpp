// lines_integers: compares all integers, a missing one read as -1.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, lines_integers, integer_right_message); }
