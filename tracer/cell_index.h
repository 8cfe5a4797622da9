// Which named cell or array holds an address, for showing a run in the
// setter's names: the first of the regions, in their given order, that
// contains it (cells at fixed addresses may overlap). A lookup takes a few
// steps whatever the number of regions, so a traced run with a hundred
// thousand names costs no more a step than one with three.
#pragma once

#include <cstdint>
#include <vector>

struct CellRegion {
  std::int64_t address;
  std::int64_t length;
};

class CellIndex {
 public:
  CellIndex() = default;
  explicit CellIndex(const std::vector<CellRegion>& regions);

  // The index of the region that holds `address`, or -1.
  std::int32_t find(std::int64_t address) const;

 private:
  // Addresses from each page's start are looked up among the segments that
  // reach into the page: at most one more than its cells.
  static constexpr std::int64_t kPageCells = 1024;

  // The address line cut into segments, each held by one region or by none:
  // segment k covers starts_[k] up to starts_[k + 1].
  std::vector<std::int64_t> starts_;
  std::vector<std::int32_t> owners_;
  // For each page of memory, the segment that holds its first address.
  std::vector<std::uint32_t> page_first_;
};
