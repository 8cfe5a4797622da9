// one_integer: compares the first integer only, a missing one read as -1.
#include "frame.h"

int main(int argc, char** argv) { compare(argc, argv, one_integer, integer_right_message); }
