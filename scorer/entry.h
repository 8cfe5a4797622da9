// The whole of scorer, from the command line to the exit, for its main and
// for the adapter, which runs it in a child process of its own.
#pragma once

[[noreturn]] void run_scorer(int argc, char* argv[]);
