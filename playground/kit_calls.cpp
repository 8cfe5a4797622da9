#include "kit_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "assembler.h"
#include "console_io.h"
#include "fast_loop.h"
#include "file_reading.h"
#include "in_process_check.h"
#include "parser.h"
#include "testlib.h"

namespace {

constexpr int kAssemblyFailed = 1;  // assemble's status for a source with errors
constexpr const char* kInputFile = "/tmp/standard-input";
constexpr const char* kOutputFile = "/tmp/standard-output";
// What a page shows of a run's output; a run of the whole budget prints at
// most a few times this.
constexpr FileCap kMostOutput{256 << 20, "the most output the page holds"};

}  // namespace

bool redirect_console(const std::string& input) {
  put_file(kInputFile, input);
  const int fd = ::open(kInputFile, O_RDONLY);
  if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) return false;
  ::close(fd);
  return std::freopen(kOutputFile, "w", stdout) != nullptr;
}

std::string redirected_output() {
  std::fflush(stdout);
  std::string output, failure;
  read_whole_file(kOutputFile, kMostOutput, output, failure);
  return output;
}

namespace {

// The machine text of a program given as text or as assembly: empty with
// `diagnostics` and assemble's exit status when the assembly fails.
struct PreparedProgram {
  std::string machine_text;
  std::string diagnostics;
  int failed_status = 0;
};

PreparedProgram machine_text_of(const std::string& program, bool is_assembly) {
  if (!is_assembly) return {program, "", 0};
  AssemblyResult result = assemble("program.asm", program, false);
  return {std::move(result.machine_text), std::move(result.diagnostics), result.ok ? 0 : kAssemblyFailed};
}

// run's end, as run/main.cpp has it: a verdict line through the library, or
// a halt with its output flushed whole.
ConsoleEnd console_end(const std::optional<Verdict>& verdict) {
  ConsoleEnd end;
  if (!verdict && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    end.exit_status = verdict_exit_code(_fail);
    end.errors = std::string(verdict_prefix(_fail)) + "Can not write to standard output\n";
  } else if (verdict) {
    end.exit_status = verdict_exit_code(verdict->result);
    end.errors = verdict_prefix(verdict->result) + verdict->message + "\n";
  }
  end.output = redirected_output();
  return end;
}

}  // namespace

// The in-memory file system holds no other writer's files and cannot fill
// up: a plain write is whole.
void put_file(const std::string& name, const std::string& bytes) {
  if (FILE* file = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

AssembleEnd assemble_source(const std::string& source) {
  const AssemblyResult result = assemble("source.asm", source, false);
  return {result.ok ? 0 : kAssemblyFailed, result.machine_text, result.diagnostics};
}

ScoreEnd score_output(const std::string& program, const std::string& output, bool is_assembly) {
  const PreparedProgram prepared = machine_text_of(program, is_assembly);
  if (prepared.failed_status != 0) return {prepared.failed_status, "", prepared.diagnostics};
  put_file("program.txt", prepared.machine_text);
  put_file("output.txt", output);
  put_file("answer.txt", "");
  InProcessCheck check;
  if (!check.load("program.txt")) return {check.load_failure().exit_status, check.load_failure().record, ""};
  const CheckResult result = check.check(output);
  return {result.exit_status, result.record, prepared.diagnostics};
}

ConsoleEnd run_console(const std::string& program, const std::string& input, bool is_assembly) {
  const PreparedProgram prepared = machine_text_of(program, is_assembly);
  if (prepared.failed_status != 0) return {prepared.failed_status, "", prepared.diagnostics};
  put_file("program.txt", prepared.machine_text);
  if (!redirect_console(input)) return {verdict_exit_code(_fail), "", "cannot redirect the console\n"};
  reset_judging_state();
  const std::optional<Verdict> verdict = verdict_raised_by([] {
    char name[] = "run", program_file[] = "program.txt", stdout_name[] = "stdout";
    char* library_args[] = {name, program_file, stdout_name, nullptr};
    registerInteraction(3, library_args);
    read_program();
    ConsoleIo io;
    run(io);
  });
  return console_end(verdict);
}
