#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "rules.h"

// Each fast rule beside its literal model, and a way to run either on two
// byte strings in-process, for the differential test and the fuzz target.
struct RulePair {
  const char* name;
  RuleVerdict (*fast)(Reader& out, Reader& ans);
  bool (*literal)(FILE* out, FILE* ans);
  bool on_integers;
};

extern const std::array<RulePair, 7> rule_pairs;

void PrintTo(const RulePair& rule, std::ostream* os);

// True for the right verdict. The fast rule reads through buffers of the
// given capacity, so small capacities put every buffer edge under test.
bool fast_verdict(const RulePair& rule, std::string_view out, std::string_view ans,
                  std::size_t capacity = Reader::default_capacity);
// The same with both files given to the fast rule as bytes in memory.
bool memory_verdict(const RulePair& rule, std::string_view out, std::string_view ans);
bool literal_verdict(const RulePair& rule, std::string_view out, std::string_view ans);

// Whether some integer in the text has more than nine significant digits and
// so may leave the 32-bit range, where fscanf wraps and the model is no guide.
bool has_wide_integer(std::string_view text);
