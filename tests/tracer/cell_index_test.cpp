// The index of named cells against the plain search it replaces: the first
// region, in order, that holds the address.
#include "cell_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "memory.h"

namespace {

std::int32_t first_holder(const std::vector<CellRegion>& regions, std::int64_t address) {
  for (std::size_t k = 0; k < regions.size(); ++k)
    if (address >= regions[k].address && address < regions[k].address + regions[k].length)
      return static_cast<std::int32_t>(k);
  return -1;
}

// Every address at and around each region's ends, and the ends of memory.
void expect_as_the_plain_search(const std::vector<CellRegion>& regions) {
  const CellIndex index(regions);
  std::vector<std::int64_t> probes{-1, 0, 1, kLastAddress, kMemoryCells, INT32_MIN, INT32_MAX};
  for (const CellRegion& r : regions)
    for (const std::int64_t edge : {r.address, r.address + r.length})
      for (std::int64_t d = -2; d <= 2; ++d) probes.push_back(edge + d);
  for (const std::int64_t address : probes)
    EXPECT_EQ(index.find(address), first_holder(regions, address)) << "address " << address;
}

TEST(CellIndex, NoRegionsHoldNothing) {
  EXPECT_EQ(CellIndex().find(0), -1);
  expect_as_the_plain_search({});
}

TEST(CellIndex, TheFirstOfOverlappingRegionsHoldsTheAddress) {
  // An array, a cell inside it given later, one given earlier inside a later array.
  expect_as_the_plain_search({{10, 100}, {50, 1}, {2000, 1}, {1990, 30}, {1024, 1}, {1023, 2}});
  const CellIndex index({{10, 100}, {50, 1}});
  EXPECT_EQ(index.find(50), 0);
  EXPECT_EQ(index.find(110), -1);
}

TEST(CellIndex, RegionsAcrossPagesAndPastTheEndsOfMemory) {
  expect_as_the_plain_search({{0, 8388608}});
  expect_as_the_plain_search({{-5, 10}, {8388600, 20}, {3000, 5000}, {4096, 1}});
}

TEST(CellIndex, ManyRandomRegions) {
  std::mt19937 random(22);
  for (int round = 0; round < 20; ++round) {
    std::vector<CellRegion> regions;
    const int count = 1 + static_cast<int>(random() % 300);
    // Crowded into a few pages now and then, so that pages hold many segments.
    const std::int64_t span = round % 2 ? 4096 : kMemoryCells;
    for (int i = 0; i < count; ++i)
      regions.push_back({static_cast<std::int64_t>(random() % span),
                         1 + static_cast<std::int64_t>(random() % (i % 5 == 0 ? 3000 : 3))});
    expect_as_the_plain_search(regions);
    const CellIndex index(regions);
    for (int probe = 0; probe < 2000; ++probe) {
      const auto address = static_cast<std::int64_t>(random() % (span + 10));
      ASSERT_EQ(index.find(address), first_holder(regions, address)) << "address " << address;
    }
  }
}

}  // namespace
