// A machine text left behind by its source: a setter edits X.asm and forgets
// to assemble it again, and every check and the search would judge by the old
// X.txt without a word. Check mode and the search both ask this first.
#pragma once

#include <string>
#include <vector>

namespace taskcheck {

// For every pair X.asm and X.txt of `folder` (regular files) where
// assembling X.asm does not give X.txt byte for byte, a message naming X.txt
// and the command that rebuilds it (with --map X.map where that file exists),
// such as
//   program.txt is not what program.asm assembles to: rebuild it with
//   assemble --map program.map -o program.txt program.asm
// and one for a program.asm without a program.txt. Empty when every pair
// agrees. A source that cannot be read or does not assemble says so.
std::vector<std::string> stale_programs(const std::string& folder);

}  // namespace taskcheck
