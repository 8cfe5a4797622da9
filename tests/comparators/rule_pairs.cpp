/*
 * Judges a pair of texts by one rule in two ways, with the fast rule over Readers and with the
 * literal model over stdio streams, so that a test can demand equal verdicts. Both ways get their
 * texts as files in memory. Tests pick rules from rule_pairs by index, so its order matters to
 * them.
 */
#include "rule_pairs.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "literal_model.h"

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

namespace {

// A file in memory holding `content`, positioned at its start.
int memory_file(std::string_view content) {
  int fd = memfd_create("comparator-input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  // A write may take fewer bytes than asked, so the rest is offered again; empty content skips the
  // loop.
  for (std::size_t done = 0; done < content.size();) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  // The writes leave the offset at the end, where a reader would find an empty file.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

bool fast_verdict(const RulePair& rule, std::string_view out, std::string_view ans, std::size_t capacity) {
  Reader out_reader(capacity);
  Reader ans_reader(capacity);
  attach_reader(out_reader, memory_file(out));
  attach_reader(ans_reader, memory_file(ans));
  Verdict verdict = rule.fast(out_reader, ans_reader);
  close(out_reader.fd);
  close(ans_reader.fd);
  return verdict == Verdict::right;
}

bool literal_verdict(const RulePair& rule, std::string_view out, std::string_view ans) {
  FILE* out_file = fdopen(memory_file(out), "r");
  FILE* ans_file = fdopen(memory_file(ans), "r");
  bool right = rule.literal(out_file, ans_file);
  std::fclose(out_file);
  std::fclose(ans_file);
  return right;
}

// Counts digits after leading zeros, so "000999999999" is not wide but "1234567890" is. Ten digits
// are enough, even for 2147483647, which still fits in 32 bits.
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
