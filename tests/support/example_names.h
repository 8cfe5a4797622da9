// Test names for cases that run over the bundled example folders.
#pragma once

#include <algorithm>
#include <string>

// The folder's name without the dashes a test name may not hold.
inline std::string example_test_name(const std::string& folder) {
  std::string name = folder;
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  return name;
}
