// The tracer against scorer and run on random programs: the step loops'
// program decoder turns random bytes into programs that run deep, and each
// runs through the real programs and the tracer, untraced and traced.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "agreement.h"
#include "instruction_set.h"
#include "process.h"
#include "program.h"
#include "program_decoder.h"

namespace {

constexpr int kPrograms = 120;
constexpr std::size_t kMaxBytes = 400;

// The decoded table as machine text; false when it holds an opcode or a mode
// that the text cannot express.
bool program_text(std::string& text) {
  text.clear();
  for (std::int32_t n = 1; n <= code_l; ++n) {
    const Instruction& instruction = code[n];
    if (instruction.opcode < Assign || instruction.opcode > Equal) return false;
    const MachineMnemonic& mnemonic = mnemonic_of(instruction.opcode);
    text += mnemonic.text;
    for (int slot = 0; slot < mnemonic.operands; ++slot) {
      const Operand& operand = instruction.operand[slot];
      if (operand.mode < Immediate || operand.mode > Indirect) return false;
      text += ' ';
      text += kModeSymbols[operand.mode];
      text += ' ';
      text += std::to_string(operand.value);
    }
    text += '\n';
  }
  return true;
}

struct RandomProgram {
  std::string text;
  std::string input;  // standard input, or the contestant's output
};

// Decoder bytes shaped so that programs run deep: destinations that are
// cells, small cells shared by the instructions, jumps inside the program
// and mostly a halt at the end; now and then an address at the edge of
// memory, a constant destination or a jump outside, which fault.
class ProgramShaper {
 public:
  explicit ProgramShaper(std::mt19937& random) : random_(random) {}

  std::vector<std::uint8_t> bytes() {
    bytes_ = {0, 0};
    const int count = 1 + pick(32);
    bytes_[1] = static_cast<std::uint8_t>(count);
    for (int n = 1; n <= count; ++n) {
      const bool halt = n == count && pick(4) != 0;
      const std::int32_t opcode = halt ? If : 1 + pick(12);
      const MachineMnemonic& mnemonic = mnemonic_of(opcode);
      put(opcode - 1);
      for (int slot = 0; slot < mnemonic.operands; ++slot) {
        if (halt)
          slot == 0 ? operand(Immediate, kEdges, 2) : operand(Immediate, kJumps, 192);  // if @ 1 @ -1
        else if (slot == mnemonic.destination_slot)
          operand(pick(20) == 0 ? Immediate : Direct + pick(2), kCells, pick(256));
        else if (opcode == If && slot == 1)
          operand(pick(6) == 0 ? Direct : Immediate, pick(4) == 0 ? kCells : kJumps, pick(256));
        else
          source();
      }
    }
    return bytes_;
  }

 private:
  // The decoder's value classes used here.
  static constexpr int kCells = 0, kMemoryEnd = 3, kJumps = 4, kEdges = 5, kAcrossMemory = 6;

  int pick(int n) { return static_cast<int>(random_() % n); }
  void put(int byte) { bytes_.push_back(static_cast<std::uint8_t>(byte)); }
  void operand(int mode, int value_class, int payload) {
    put(mode);
    put(value_class);
    put(payload);
  }
  void source() {
    const int rare = pick(16);
    if (rare == 0) return operand(Direct + pick(2), pick(2) ? kMemoryEnd : kAcrossMemory, pick(256));
    if (rare < 6) return operand(Immediate, pick(2) ? kEdges : kCells, pick(256));
    operand(Direct + pick(3) / 2, kCells, pick(256));
  }

  std::mt19937& random_;
  std::vector<std::uint8_t> bytes_;
};

// Tokens of integers that geti takes or rejects, and bytes for getc.
std::string random_input(std::mt19937& random) {
  static const char* const kPieces[] = {"0",   "1",  "-7", "42",   "2147483647", "-2147483648", "2147483648",
                                        "abc", "+3", "07", "\xff", "\x80",       "\n",          "ok\n"};
  std::string input;
  for (int n = random() % 12; n > 0; --n) {
    input += kPieces[random() % std::size(kPieces)];
    input += random() % 3 ? " " : "\n";
  }
  return input;
}

// The first `count` programs of a fixed seed; one in five from bytes left
// as they come, which the text cannot always express.
std::vector<RandomProgram> random_programs(int count) {
  std::mt19937 random(20261230);
  std::vector<RandomProgram> programs;
  while (static_cast<int>(programs.size()) < count) {
    std::vector<std::uint8_t> bytes = ProgramShaper(random).bytes();
    if (random() % 5 == 0) {
      bytes.resize(random() % kMaxBytes);
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    }
    Bytes in(bytes.data(), bytes.size());
    decode_program(in);
    RandomProgram p;
    if (!program_text(p.text)) continue;
    p.input = random_input(random);
    programs.push_back(p);
  }
  return programs;
}

// Every other program is traced, so both the untraced and the observed run
// stand in for the real programs.
std::vector<std::string> options_for(int index) {
  if (index % 2 == 0) return {};
  return {"--trace", "--limit", "20"};
}

TEST(Agreement, RunOnRandomPrograms) {
  const std::vector<RandomProgram> programs = random_programs(kPrograms);
  for (int i = 0; i < kPrograms; ++i) {
    TempDir dir;
    const std::string program = dir.write("program.txt", programs[i].text);
    EXPECT_EQ(run_disagreement(program, program, programs[i].input, options_for(i)), "") << "program " << i << ":\n"
                                                                                         << programs[i].text;
  }
}

TEST(Agreement, ScorerOnRandomPrograms) {
  const std::vector<RandomProgram> programs = random_programs(kPrograms);
  for (int i = 0; i < kPrograms; ++i) {
    TempDir dir;
    const std::string program = dir.write("program.txt", programs[i].text);
    const std::string output = dir.write("output.txt", programs[i].input);
    EXPECT_EQ(scorer_disagreement(program, program, output, dir, options_for(i + 1)), "") << "program " << i << ":\n"
                                                                                          << programs[i].text;
  }
}

}  // namespace
