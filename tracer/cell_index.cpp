#include "cell_index.h"

#include <algorithm>
#include <set>

#include "memory.h"

namespace {

struct Boundary {
  std::int64_t address;
  std::int32_t region;
  bool opens;
};

constexpr std::int64_t kLowest = INT64_MIN;

}  // namespace

CellIndex::CellIndex(const std::vector<CellRegion>& regions) {
  std::vector<Boundary> boundaries;
  for (std::size_t k = 0; k < regions.size(); ++k) {
    if (regions[k].length < 1) continue;  // holds no address
    const auto region = static_cast<std::int32_t>(k);
    boundaries.push_back({regions[k].address, region, true});
    boundaries.push_back({regions[k].address + regions[k].length, region, false});
  }
  std::sort(boundaries.begin(), boundaries.end(),
            [](const Boundary& a, const Boundary& b) { return a.address < b.address; });
  // A sweep along the addresses: the regions open at each point, the first
  // of them in their order the owner of the segment that starts there.
  std::set<std::int32_t> open;
  starts_.push_back(kLowest);
  owners_.push_back(-1);
  for (std::size_t i = 0; i < boundaries.size();) {
    const std::int64_t at = boundaries[i].address;
    for (; i < boundaries.size() && boundaries[i].address == at; ++i) {
      if (boundaries[i].opens)
        open.insert(boundaries[i].region);
      else
        open.erase(boundaries[i].region);
    }
    const std::int32_t owner = open.empty() ? -1 : *open.begin();
    if (owner == owners_.back()) continue;
    starts_.push_back(at);
    owners_.push_back(owner);
  }
  const std::int64_t pages = kMemoryCells / kPageCells + 1;
  page_first_.reserve(pages);
  std::size_t segment = 0;
  for (std::int64_t page = 0; page < pages; ++page) {
    while (segment + 1 < starts_.size() && starts_[segment + 1] <= page * kPageCells) ++segment;
    page_first_.push_back(static_cast<std::uint32_t>(segment));
  }
}

std::int32_t CellIndex::find(std::int64_t address) const {
  if (starts_.empty()) return -1;
  auto first = starts_.begin(), last = starts_.end();
  if (address >= 0 && address < kMemoryCells) {
    const auto page = static_cast<std::size_t>(address / kPageCells);
    first += page_first_[page];
    last = starts_.begin() + page_first_[page + 1] + 1;
  }
  // The segment that holds the address: the last one starting at or before it.
  return owners_[static_cast<std::size_t>(std::upper_bound(first, last, address) - starts_.begin()) - 1];
}
