// The set of 64-bit content hashes that tells a repeated mutant from a new
// one: open addressing in one array of hashes, half to three quarters full,
// so a distinct mutant costs about 16 bytes and nothing else is kept of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace taskcheck {

class DistinctHashes {
 public:
  // True when `hash` was not held before.
  bool insert(std::uint64_t hash);
  bool contains(std::uint64_t hash) const;
  std::size_t size() const { return size_ + (holds_zero_ ? 1 : 0); }

 private:
  std::size_t slot_of(std::uint64_t hash) const;
  void grow();

  std::vector<std::uint64_t> slots_;  // 0 marks an empty slot; the hash 0 is kept apart
  std::size_t size_ = 0;              // the non-zero hashes held
  bool holds_zero_ = false;
};

}  // namespace taskcheck
