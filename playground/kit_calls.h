// The kit's programs as calls on bytes in memory, in this process: each gives
// what the program would have left behind (exit status, streams, record).
// The files have the fixed names that the programs' messages then show:
// program.txt (or program.asm), output.txt, answer.txt, source.asm.
#pragma once

#include <string>

struct AssembleEnd {
  int exit_status = 0;
  std::string machine_text;  // what assemble writes to standard output
  std::string diagnostics;   // its standard error
};

struct ConsoleEnd {
  int exit_status = 0;
  std::string output;  // standard output
  std::string errors;  // standard error: the verdict line
};

struct ScoreEnd {
  int exit_status = 0;
  std::string record;       // the eval record's bytes
  std::string diagnostics;  // the assembler's, when the program is assembly
};

// As `assemble source.asm`.
AssembleEnd assemble_source(const std::string& source);
// As `scorer program.txt output.txt answer.txt`; with `is_assembly`, the
// program is program.asm, assembled first as assemble would.
ScoreEnd score_output(const std::string& program, const std::string& output, bool is_assembly);
// As `run program.txt` with `input` as standard input.
ConsoleEnd run_console(const std::string& program, const std::string& input, bool is_assembly);

// Standard input read from a file holding `input` and standard output
// written to a file, as run has them when started with redirections.
bool redirect_console(const std::string& input);
// What the program wrote to standard output since redirect_console().
std::string redirected_output();

// Writes a whole file of the in-memory file system.
void put_file(const std::string& name, const std::string& bytes);
