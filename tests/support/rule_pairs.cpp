/*
 * Judges a pair of byte strings by one rule through three routes, so that a caller can compare
 * their answers. Two routes run the fast rule, once on readers over opened files and once on
 * readers over the bytes themselves; the third runs the literal model on stdio streams. Each route
 * reduces its outcome to whether the output is right, so different kinds of wrong verdict look
 * alike.
 */
#include "rule_pairs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "literal_model.h"
#include "memory_file.h"

const std::array<RulePair, 7> rule_pairs{{
    {"lines_text_nowhite", lines_text_nowhite, literal::lines_text_nowhite, false},
    {"line_text_nowhite", line_text_nowhite, literal::line_text_nowhite, false},
    {"lines_text_exact", lines_text_exact, literal::lines_text_exact, false},
    {"line_text_exact", line_text_exact, literal::line_text_exact, false},
    {"lines_integers", lines_integers, literal::lines_integers, true},
    {"line_integers", line_integers, literal::line_integers, true},
    {"one_integer", one_integer, literal::one_integer, true},
}};

void PrintTo(const RulePair& rule, std::ostream* os) { *os << rule.name; }

bool fast_verdict(const RulePair& rule, std::string_view out, std::string_view ans, std::size_t capacity) {
  Reader out_reader(capacity);
  Reader ans_reader(capacity);
  const MemoryFile out_file(out.data(), out.size());
  const MemoryFile ans_file(ans.data(), ans.size());
  // A file that does not open ends the process, since returning false would pass for a wrong
  // verdict.
  if (!open_reader(out_reader, out_file.path().c_str()) || !open_reader(ans_reader, ans_file.path().c_str()))
    std::abort();
  RuleVerdict verdict = rule.fast(out_reader, ans_reader);
  close(out_reader.fd);
  close(ans_reader.fd);
  return verdict == RuleVerdict::right;
}

bool memory_verdict(const RulePair& rule, std::string_view out, std::string_view ans) {
  Reader out_reader, ans_reader;
  out_reader.reset_to_memory(reinterpret_cast<const unsigned char*>(out.data()), out.size());
  ans_reader.reset_to_memory(reinterpret_cast<const unsigned char*>(ans.data()), ans.size());
  return rule.fast(out_reader, ans_reader) == RuleVerdict::right;
}

bool literal_verdict(const RulePair& rule, std::string_view out, std::string_view ans) {
  const MemoryFile out_memory(out.data(), out.size());
  const MemoryFile ans_memory(ans.data(), ans.size());
  FILE* out_file = std::fopen(out_memory.path().c_str(), "r");
  FILE* ans_file = std::fopen(ans_memory.path().c_str(), "r");
  if (out_file == nullptr || ans_file == nullptr) std::abort();
  bool right = rule.literal(out_file, ans_file);
  std::fclose(out_file);
  std::fclose(ans_file);
  return right;
}

// Counts digits from the first nonzero one; any other character, a sign included, starts afresh.
// So 000123456789 has nine and is not wide, while 1234567890 is wide at its tenth digit although
// it fits in 32 bits. Nine digits reach at most 999999999, which always fits.
bool has_wide_integer(std::string_view text) {
  std::size_t significant = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      significant = 0;
    else if (significant > 0 || c != '0')
      if (++significant > 9) return true;
  }
  return false;
}
