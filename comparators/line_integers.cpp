// line_integers: compares all integers, a missing one read as the previous value.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, line_integers, integer_right_message); }
