// A whole check: arbitrary program text and contestant output through the
// library's checker mode, ScorerIo and the line count, with the real step
// budget. The input is the program, a line "%%%", then the output. Every
// check must end with a verdict of the kinds a check can have, with the
// score and count that the machine's output, counted independently, gives.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "check.h"
#include "memory_file.h"
#include "program.h"
#include "scorer_io.h"
#include "step_loop.h"
#include "testlib.h"
#include "verdict_capture.h"

namespace {

// ScorerIo, keeping a copy of what the machine writes.
class CopyingIo final : public MachineIo {
 public:
  char read_char() override { return io_.read_char(); }
  std::int32_t read_int() override { return io_.read_int(); }
  void write_char(char c) override {
    io_.write_char(c);
    text += c;
  }
  void write_int(std::int32_t n) override {
    io_.write_int(n);
    text += std::to_string(n);
  }
  std::string text;

 private:
  ScorerIo io_;
};

int ok_lines(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line == "ok";
  return count;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void check_verdict(const Verdict& v, const std::string& output) {
  const int count = ok_lines(output);
  const std::string count_message = "there are " + std::to_string(count) + " lines \"ok\"";
  switch (v.result) {
    case _ok:
      if (count < 10 || score != 10 || v.message != count_message) std::abort();
      return;
    case _dirt:
      if (count < 10 || score != 10 || v.message != "Extra information in the output file") std::abort();
      return;
    case _points:
      if (count >= 10 || score != count || v.message != v.points + " " + count_message) std::abort();
      return;
    case _wa:
      if (score != 0 || (v.message != "Runtime Error" && v.message != "Time Limit Exceeded")) std::abort();
      return;
    case _pe:
      if (score != 0 || !starts_with(v.message, "Expected int")) std::abort();
      return;
    case _unexpected_eof:
      if (score != 0 || v.message != "Unexpected end of file - int32 expected") std::abort();
      return;
    case _fail:
      if (score != 0 || starts_with(v.message, "Can not read")) std::abort();
      return;
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t split = input.find("\n%%%\n");
  const std::string program = input.substr(0, split);
  const std::string output = split == std::string::npos ? "" : input.substr(split + 5);
  const MemoryFile program_file(program.data(), program.size());
  const MemoryFile output_file(output.data(), output.size());

  // A fresh machine: zero memory (dropped pages read as zeros), program table and output.
  madvise(data, sizeof data, MADV_DONTNEED);
  std::memset(code, 0, sizeof code);
  pout = OkLineCounter();
  score = 0;

  std::string args[] = {"scorer", program_file.path(), output_file.path(), program_file.path()};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  CopyingIo io;
  const Verdict verdict = verdict_of([&] {
    registerTestlibCmd(4, argv);
    score_test(io);
  });
  check_verdict(verdict, io.text);
  return 0;
}
