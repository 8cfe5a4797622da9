// The wrong outputs derived from a right one: small edits of the kinds a
// contestant's program makes, a sequence that is the same for the same
// output, seed and count, produced one mutant at a time so that nothing but
// one hash per mutant is kept however many are asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content_hash.h"
#include "distinct_hashes.h"

namespace taskcheck {

// A kind of edit, by the name the search prints and --accept takes.
struct MutationKind {
  const char* name;     // such as "plus-one"
  const char* meaning;  // such as "an integer + 1"
};

// Every kind, in the order --help lists them.
const std::vector<MutationKind>& mutation_kinds();
// nullptr for a name that is no kind.
const MutationKind* mutation_kind(std::string_view name);

struct Mutant {
  std::string bytes;
  const MutationKind* kind = nullptr;
  std::string where;  // "line 3", "lines 1 and 2", or empty for an edit of the whole output

  // How it was made, as the report shows it: "line 3: plus-one", "crlf".
  std::string made() const;
};

// Every edit of the fixed catalogue (each integer +1, -1, 0, negated, the
// 32-bit extremes; each line deleted, duplicated, swapped with the next,
// joined with it, given a trailing blank; a line added at the end; the final
// line feed removed or added; CR LF line ends; one byte of each text token
// changed), sampled by the seed when it holds more than `count`; then edits
// drawn from the seed (far integers, any two lines swapped, any byte of a text
// token changed) up to `count`. Each is given to `take` with its content's
// hash (content_hash_value, whose text names it in survivors.txt), in order; a mutant whose hash `seen` already holds (the output, a
// mutant before it, whatever the caller put there) is dropped, and each given
// is added to `seen`. `take` returns false to end the sequence early.
using MutantTaker = std::function<bool(const Mutant& mutant, std::uint64_t hash)>;
void each_mutant(const std::string& output, std::uint64_t seed, std::size_t count, DistinctHashes& seen,
                 const MutantTaker& take);


// What changed from `from` to `to`, on one line: the first line that differs
// and the lines replaced, shown with their line ends, such as
//   line 3: "9\n" -> "8\n"
std::string one_line_diff(const std::string& from, const std::string& to);

}  // namespace taskcheck
