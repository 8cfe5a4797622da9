// The tracer's own errors (not verdicts of the machine): a part that finds the
// command line, a file or the map unusable throws one, and the program says
// "trace: MESSAGE" on standard error and ends with status 4.
#pragma once

#include <stdexcept>
#include <string>

constexpr int kTracerErrorStatus = 4;

class TracerError : public std::runtime_error {
 public:
  explicit TracerError(const std::string& message, bool with_usage = false)
      : std::runtime_error(message), with_usage_(with_usage) {}
  // The command line was malformed: the usage text goes before the message.
  bool with_usage() const { return with_usage_; }

 private:
  bool with_usage_;
};
