#pragma once

#include <string>
#include <vector>

// What a finished program left behind: exit status (-1 if it did not exit
// normally or was killed at the time limit) and its two output streams.
struct ProgramRun {
    int status;
    bool timed_out;
    std::string out;
    std::string err;
};

// Runs `path` with `args` and standard input from /dev/null, killing it after
// `seconds`; the streams are captured through files in `scratch_dir`.
ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                       const std::string& scratch_dir, int seconds = 10);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
