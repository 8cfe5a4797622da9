// Parses and runs machine programs in-process, with a recording MachineIo in
// place of a contestant's output and the output buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "fast_loop.h"
#include "memory.h"
#include "parser.h"
#include "process.h"
#include "program.h"
#include "reference_loop.h"
#include "testlib.h"
#include "verdict_capture.h"

// The two step loops, which must behave alike.
enum class Loop { Fast, Reference };

// Raised by RecordingIo when the program reads an integer that is not there,
// where a real binding would end the process.
struct NoIntegerLeft {};

class RecordingIo final : public MachineIo {
 public:
  RecordingIo(std::string chars, std::deque<std::int32_t> ints) : chars_(std::move(chars)), ints_(std::move(ints)) {}
  char read_char() override {
    if (next_char_ == chars_.size()) return 26;
    return chars_[next_char_++];
  }
  std::int32_t read_int() override {
    if (ints_.empty()) throw NoIntegerLeft{};
    const std::int32_t n = ints_.front();
    ints_.pop_front();
    return n;
  }
  void write_char(char c) override { output += c; }
  void write_int(std::int32_t n) override { output += std::to_string(n); }

  std::string output;

 private:
  std::string chars_;
  std::size_t next_char_ = 0;
  std::deque<std::int32_t> ints_;
};

class Machine : public ::testing::Test {
 protected:
  void SetUp() override { set_verdict_handler(throw_verdict); }

  // Parses `text` as the program file; returns the verdict if parsing raised one.
  void parse(const std::string& text) {
    std::memset(code, 0, sizeof code);
    program_path_ = dir_.write("program.txt", text);
    inf.open_file(program_path_.c_str(), _input);
    read_program();
  }

  // Parses and runs `text` on `loop`; the verdict message, or "halt".
  std::string outcome(const std::string& text, std::string chars = {}, std::deque<std::int32_t> ints = {},
                      Loop loop = Loop::Fast) {
    io_ = RecordingIo(std::move(chars), std::move(ints));
    std::memset(data, 0, sizeof data);
    try {
      parse(text);
      if (loop == Loop::Fast)
        run(io_);
      else
        end_with_verdict(run_reference(io_));
    } catch (const VerdictRaised& raised) {
      return raised.verdict.message;
    }
    return "halt";
  }

  const std::string& output() const { return io_.output; }

  TempDir dir_;
  std::string program_path_;
  RecordingIo io_{{}, {}};
};
