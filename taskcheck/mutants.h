// The wrong outputs derived from a right one: small edits of the kinds a
// contestant's program makes, a numbered list that is the same for the same
// output, seed and count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mutant {
  std::string bytes;
  std::string kind;  // how it was made, such as "line 3: integer + 1"
};

// Every edit of the fixed catalogue (each integer +1, -1, 0, negated, the
// 32-bit extremes; each line deleted, duplicated, swapped with the next,
// joined with it, given a trailing blank; a line added at the end; the final
// line feed removed or added; CR LF line ends; one byte of each text token
// changed), sampled by the seed when it holds more than `count`; then edits
// drawn from the seed (far integers, any two lines swapped, any byte of a text
// token changed) up to `count`. No mutant equals the output or another mutant.
std::vector<Mutant> mutants_of(const std::string& output, std::uint64_t seed, std::size_t count);

// The content's name in survivors.txt: 16 hexadecimal digits of a 64-bit
// FNV-1a hash of the bytes.
std::string content_hash(const std::string& bytes);

// What changed from `from` to `to`, on one line: the first line that differs
// and the lines replaced, shown with their line ends, such as
//   line 3: "9\n" -> "8\n"
std::string one_line_diff(const std::string& from, const std::string& to);
