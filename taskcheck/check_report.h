// What check mode tells: a line per check, the folders' own faults, notes
// for the setter, the files written and a closing count; as lines for a
// person, or with --json one JSON object a line for scripts:
//   {"type":"check","folder":F,"check":HEADER,"line":N,"result":R,
//    "expected":{"exit":E,"content":C},"observed":{"exit":E,"content":C},"problem":P}
//     R is "pass", "fail", "skip" or "updated"; "observed" is there when the
//     check ran to its end, "problem" when it failed or was skipped whatever
//     it expects; "exit" is missing from "expected" when the block has none
//   {"type":"fault","folder":F,"message":M}     a fault of the folder itself
//   {"type":"note","folder":F,"check":HEADER,"line":N,"message":M}
//     a note that changes no status ("check" and "line" when of one check)
//   {"type":"wrote","path":P}
//   {"type":"summary","passed":N,"failed":N,"skipped":N,"status":S}
#pragma once

#include <ostream>
#include <string>

#include "task_file.h"

namespace taskcheck {

enum class CheckResult { pass, fail, skip, updated };

struct CheckOutcome {
  CheckResult result = CheckResult::pass;
  const Block* block = nullptr;  // the check as expected.txt gives it
  bool observed = false;         // the check ran to its end: `exit_code` and `content` hold
  int exit_code = -1;
  std::string content;
  std::string problem;      // why it failed or was skipped whatever it expects
  bool unwritable = false;  // --update could not write what was observed
};

struct Tally {
  int passed = 0, failed = 0, skipped = 0;
};

class CheckReport {
 public:
  CheckReport(std::ostream& out, bool json) : out_(out), json_(json) {}

  void check(const std::string& folder, const CheckOutcome& outcome);
  void fault(const std::string& folder, const std::string& message);
  // `block` may be null for a note on the folder.
  void note(const std::string& folder, const Block* block, const std::string& message);
  void wrote(const std::string& path);
  // The closing line; returns the exit status it shows.
  int summary();

 private:
  void check_as_text(const std::string& label, const CheckOutcome& outcome);

  std::ostream& out_;
  bool json_;
  Tally tally_;
};

// The exit status of a check run: every check passed; one failed; none
// failed but some were skipped because their program was found nowhere.
constexpr int kPassedStatus = 0;
constexpr int kFailedStatus = 1;
constexpr int kSkippedStatus = 77;

}  // namespace taskcheck
