// The fast step loop against the reference loop. The bytes decode into a
// program table (every byte string is a program, so runs go deep rather than
// stopping at the parser), a step budget and the machine's input. Both loops
// run it from zero memory and must agree on how the run ends, the steps
// used, the output bytes and the final value of every cell either wrote.
//
// Input layout: that of program_decoder.h; the rest is the input the
// machine reads.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fast_loop.h"
#include "memory.h"
#include "program.h"
#include "program_decoder.h"
#include "reference_loop.h"
#include "verdict_capture.h"

namespace {

// Input bytes for getc (26 after the last); geti takes one byte as a signed
// number, or the four after a 0x80, and finds no integer at the end.
struct NoIntegerLeft {};

class FuzzIo final : public MachineIo {
 public:
  explicit FuzzIo(Bytes input) : input_(input) {}
  char read_char() override { return input_.empty() ? 26 : static_cast<char>(input_.byte()); }
  std::int32_t read_int() override {
    if (input_.empty()) throw NoIntegerLeft{};
    const std::uint8_t b = input_.byte();
    return b == 0x80 ? input_.word() : static_cast<std::int8_t>(b);
  }
  void write_char(char c) override { output += c; }
  void write_int(std::int32_t n) override { output += std::to_string(n); }
  std::string output;

 private:
  Bytes input_;
};

using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;  // address, value; by address

struct Result {
  std::string end;  // "halt", the verdict message, or "no integer left"
  std::int32_t steps;
  std::string output;
  Cells cells;  // final values, zero ones left out
};

class WriteLog final : public StepObserver {
 public:
  void step_started(std::int32_t step, std::int32_t) override { steps = step; }
  void cell_written(std::int32_t address, std::int32_t value) override { writes.emplace_back(address, value); }
  std::int32_t steps = 0;
  Cells writes;
};

// The last value written to each cell, then memory back to zero.
__attribute__((no_sanitize("coverage"))) Cells final_values(Cells writes) {
  std::stable_sort(writes.begin(), writes.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  Cells last;
  for (const auto& write : writes) {
    if (!last.empty() && last.back().first == write.first) last.pop_back();
    last.push_back(write);
  }
  std::erase_if(last, [](const auto& cell) { return cell.second == 0; });
  for (const auto& write : writes) data[write.first] = 0;
  return last;
}

Result run_on_reference(const std::uint8_t* input, std::size_t size) {
  FuzzIo io({input, size});
  WriteLog log;
  Result result{};
  try {
    const RunOutcome outcome = run_reference(io, log);
    result.end = outcome.end == RunEnd::Halt    ? "halt"
                 : outcome.end == RunEnd::Fault ? "Runtime Error"
                                                : "Time Limit Exceeded";
    result.steps = outcome.steps;
  } catch (const NoIntegerLeft&) {
    result.end = "no integer left";
    result.steps = log.steps;
  }
  result.output = io.output;
  result.cells = final_values(log.writes);
  return result;
}

// The fast loop reports no writes: its cells are the nonzero ones on the pages
// that became resident, as memory started all zero. Those pages are dropped
// again, so memory is all zero for the next input. This scan is the target's
// own bookkeeping: without coverage, it costs a few microseconds.
constexpr std::size_t kPageCells = 1024;  // 4 KiB pages; huge pages are turned off
constexpr std::size_t kPages = kMemoryCells / kPageCells;

__attribute__((no_sanitize("coverage", "address"))) Cells written_cells_then_zero_memory() {
  static unsigned char resident[kPages];
  if (mincore(data, sizeof data, resident) != 0) std::abort();
  Cells cells;
  for (std::size_t page = 0; page < kPages; ++page) {
    if (!(resident[page] & 1)) continue;
    std::int32_t* const first = data + page * kPageCells;
    for (std::int32_t* cell = first; cell < first + kPageCells; ++cell)
      if (*cell != 0) cells.emplace_back(static_cast<std::int32_t>(cell - data), *cell);
    madvise(first, kPageCells * sizeof data[0], MADV_DONTNEED);
  }
  return cells;
}

Result run_on_fast_loop(const std::uint8_t* input, std::size_t size) {
  FuzzIo io({input, size});
  Result result{};
  fast_loop_steps = -1;
  try {
    const Verdict verdict = verdict_of([&] { run(io); });
    result.end = verdict.message == "<no verdict raised>" ? "halt" : verdict.message;
    result.steps = fast_loop_steps;
  } catch (const NoIntegerLeft&) {
    result.end = "no integer left";
  }
  result.output = io.output;
  result.cells = written_cells_then_zero_memory();
  return result;
}

std::string cells_text(const Cells& cells) {
  std::string text;
  for (const auto& [address, value] : cells) text += " " + std::to_string(address) + "=" + std::to_string(value);
  return text;
}

void report_difference(const Result& reference, const Result& fast) {
  std::fprintf(stderr, "budget %d, %d instructions\n", step_budget, code_l);
  for (std::int32_t n = 1; n <= code_l; ++n) {
    const Instruction& i = code[n];
    std::fprintf(stderr, "%3d: op %d", n, i.opcode);
    for (const Operand& o : i.operand) std::fprintf(stderr, "  %d:%d", o.mode, o.value);
    std::fprintf(stderr, "\n");
  }
  for (const Result* r : {&reference, &fast})
    std::fprintf(stderr, "%s: %s after %d steps, output \"%s\", cells%s\n", r == &fast ? "fast" : "reference",
                 r->end.c_str(), r->steps, r->output.c_str(), cells_text(r->cells).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Small pages only, so that a run touches, scans and drops a few kilobytes.
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  if (sysconf(_SC_PAGESIZE) != kPageCells * sizeof data[0]) std::abort();
  set_verdict_handler(throw_verdict);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Bytes in(bytes, size);
  step_budget = decode_program(in);
  const std::uint8_t* input = in.rest();
  const std::size_t input_size = in.rest_size();

  const Result reference = run_on_reference(input, input_size);
  const Result fast = run_on_fast_loop(input, input_size);
  const bool steps_known = reference.end != "no integer left";
  if (fast.end != reference.end || (steps_known && fast.steps != reference.steps) || fast.output != reference.output ||
      fast.cells != reference.cells)
    report_difference(reference, fast);
  return 0;
}
