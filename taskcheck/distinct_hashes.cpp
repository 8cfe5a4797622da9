#include "distinct_hashes.h"

namespace taskcheck {

namespace {

constexpr std::size_t kFirstSlots = 1024;  // a power of two, as every size after it

// FNV-1a spreads its low bits poorly over short texts: the slot comes from
// the hash mixed once more (splitmix64's finaliser).
std::uint64_t mixed(std::uint64_t h) {
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

}  // namespace

std::size_t DistinctHashes::slot_of(std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(mixed(hash)) & mask;
  while (slots_[slot] != 0 && slots_[slot] != hash) slot = (slot + 1) & mask;
  return slot;
}

bool DistinctHashes::contains(std::uint64_t hash) const {
  if (hash == 0) return holds_zero_;
  return !slots_.empty() && slots_[slot_of(hash)] == hash;
}

bool DistinctHashes::insert(std::uint64_t hash) {
  if (hash == 0) {
    const bool fresh = !holds_zero_;
    holds_zero_ = true;
    return fresh;
  }
  if (slots_.empty() || 4 * (size_ + 1) > 3 * slots_.size()) grow();
  const std::size_t slot = slot_of(hash);
  if (slots_[slot] == hash) return false;
  slots_[slot] = hash;
  ++size_;
  return true;
}

void DistinctHashes::grow() {
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), 0);
  for (const std::uint64_t hash : old)
    if (hash != 0) slots_[slot_of(hash)] = hash;
}

}  // namespace taskcheck
