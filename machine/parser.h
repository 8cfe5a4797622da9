// Reads a program text from testlib's input stream `inf` into `code` and
// `code_l`. Every malformed text ends the process with verdict _fail.
#pragma once

void read_program();
void read_instruction();
void read_expression(int* out);
