#include "mutants.h"

#include <algorithm>
#include <cstdio>

#include "shown_bytes.h"

namespace taskcheck {

namespace {

// splitmix64: the same numbers from the same seed on every platform.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// The output as lines, each with its line feed; the last may have none.
std::vector<std::string> lines_with_ends(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The bytes that end a line: "\r\n", "\n", or none for a last line without.
std::size_t line_end_size(const std::string& line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return 2;
  return !line.empty() && line.back() == '\n' ? 1 : 0;
}

bool is_token_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Token {
  std::size_t begin, end;  // byte offsets in the output
  bool integer;            // an optional minus and digits
};

std::vector<Token> tokens_of(const std::string& text) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    if (is_token_blank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !is_token_blank(text[end])) ++end;
    const std::size_t digits = text[i] == '-' ? i + 1 : i;
    const bool integer = digits < end && std::all_of(text.begin() + digits, text.begin() + end,
                                                     [](char c) { return c >= '0' && c <= '9'; });
    tokens.push_back({i, end, integer});
    i = end;
  }
  return tokens;
}

std::size_t line_number_at(const std::string& text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// A decimal integer of any length, changed as a number; tokens too long for
// 64 bits are left to the edits of text.
bool integer_value(const std::string& token, long long& value) {
  if (token.size() > 18) return false;
  value = std::stoll(token);
  return true;
}

enum KindIndex : std::size_t {
  kPlusOne,
  kMinusOne,
  kZero,
  kNegate,
  kIntMax,
  kIntMin,
  kPastIntMax,
  kFarInteger,
  kDeleteLine,
  kDuplicateLine,
  kSwapLines,
  kJoinLines,
  kBlankAtEnd,
  kRepeatLastLine,
  kAddLine,
  kFinalLineFeed,
  kCrLf,
  kEmpty,
  kChangeByte,
};

// In the order of KindIndex.
const std::vector<MutationKind> kKinds = {
    {"plus-one", "an integer + 1"},
    {"minus-one", "an integer - 1"},
    {"zero", "an integer to 0"},
    {"negate", "an integer negated"},
    {"int-max", "an integer to 2147483647"},
    {"int-min", "an integer to -2147483648"},
    {"past-int-max", "an integer to 2147483648"},
    {"far-integer", "an integer to a value drawn from the seed"},
    {"delete-line", "a line deleted"},
    {"duplicate-line", "a line duplicated"},
    {"swap-lines", "two lines swapped"},
    {"join-lines", "a line joined with the next by a blank"},
    {"blank-at-end", "a blank added at a line's end"},
    {"repeat-last-line", "the last line added again"},
    {"add-line", "a line 0 added at the end"},
    {"final-line-feed", "the final line feed removed, or added where there is none"},
    {"crlf", "CR LF line ends"},
    {"empty", "an empty output"},
    {"change-byte", "a byte of a text token changed"},
};

const MutationKind* kind(KindIndex index) { return &kKinds[index]; }

// The catalogue of one output. Its fixed edits are offered one by one in
// their order, each as a recipe that makes the mutant only when the sample
// keeps it: a first pass counts them without making any.
class Catalogue {
 public:
  explicit Catalogue(const std::string& output)
      : output_(output), lines_(lines_with_ends(output)), tokens_(tokens_of(output)) {}

  using Offer = std::function<void(const std::function<Mutant()>& make)>;

  void fixed(const Offer& offer) const {
    integer_edits(offer);
    line_edits(offer);
    whole_edits(offer);
    text_edits(offer);
  }

  // One edit drawn from the seed. Each draw is a statement of its own: the
  // arguments of one call are evaluated in an order of each compiler's own.
  Mutant drawn(Draw& draw) const {
    switch (draw.below(3)) {
      case 0:
        if (!tokens_.empty()) {
          const Token& t = tokens_[draw.below(tokens_.size())];
          if (t.integer) {
            const long long far = static_cast<long long>(draw.next() % 4294967296ULL) - 2147483648LL;
            return replaced(t, std::to_string(far), kFarInteger);
          }
          const char printable = static_cast<char>(33 + draw.below(94));
          return byte_changed(t, draw.below(t.end - t.begin), printable);
        }
        break;
      case 1:
        if (lines_.size() >= 2) {
          const std::size_t a = draw.below(lines_.size()), b = draw.below(lines_.size());
          return lines_swapped(std::min(a, b), std::max(a, b));
        }
        break;
      default:
        if (!tokens_.empty()) {
          const Token& t = tokens_[draw.below(tokens_.size())];
          const char any = static_cast<char>(draw.below(256));
          return byte_changed(t, draw.below(t.end - t.begin), any);
        }
    }
    return {output_ + "0\n", kind(kAddLine), {}};
  }

 private:
  std::string line_at(std::size_t offset) const { return "line " + std::to_string(line_number_at(output_, offset)); }

  Mutant replaced(const Token& t, const std::string& text, KindIndex k) const {
    std::string bytes = output_;
    bytes.replace(t.begin, t.end - t.begin, text);
    return {bytes, kind(k), line_at(t.begin)};
  }

  Mutant byte_changed(const Token& t, std::size_t index, char to) const {
    std::string bytes = output_;
    bytes[t.begin + index] = to;
    return {bytes, kind(kChangeByte), line_at(t.begin)};
  }

  Mutant lines_swapped(std::size_t a, std::size_t b) const {
    std::vector<std::string> lines = lines_;
    std::swap(lines[a], lines[b]);
    return {joined(lines), kind(kSwapLines), "lines " + std::to_string(a + 1) + " and " + std::to_string(b + 1)};
  }

  // The output with line `i` replaced by `text` (an empty text deletes it).
  Mutant line_replaced(std::size_t i, const std::string& text, KindIndex k, const std::string& where) const {
    std::string bytes;
    for (std::size_t j = 0; j < lines_.size(); ++j) bytes += j == i ? text : lines_[j];
    return {bytes, kind(k), where};
  }

  void integer_edits(const Offer& offer) const {
    for (const Token& t : tokens_) {
      long long v = 0;
      if (!t.integer || !integer_value(output_.substr(t.begin, t.end - t.begin), v)) continue;
      const std::pair<long long, KindIndex> edits[] = {
          {v + 1, kPlusOne},        {v - 1, kMinusOne},         {0, kZero}, {-v, kNegate}, {2147483647, kIntMax},
          {-2147483648LL, kIntMin}, {2147483648LL, kPastIntMax}};
      for (const auto& [value, k] : edits)
        offer([&, value = value, k = k] { return replaced(t, std::to_string(value), k); });
    }
  }

  void line_edits(const Offer& offer) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string where = "line " + std::to_string(i + 1);
      const std::string& line = lines_[i];
      offer([&] { return line_replaced(i, {}, kDeleteLine, where); });
      offer([&] { return line_replaced(i, line + (line.back() == '\n' ? line : "\n" + line), kDuplicateLine, where); });
      if (i + 1 < lines_.size()) {
        const std::string pair = "lines " + std::to_string(i + 1) + " and " + std::to_string(i + 2);
        offer([&] { return lines_swapped(i, i + 1); });
        offer([&] {
          std::string glued = line;
          glued.back() = ' ';
          return line_replaced(i, glued, kJoinLines, pair);
        });
      }
      offer([&] {
        const std::size_t end = line.size() - line_end_size(line);
        return line_replaced(i, line.substr(0, end) + " " + line.substr(end), kBlankAtEnd, where);
      });
    }
  }

  void whole_edits(const Offer& offer) const {
    const bool ends_in_line_feed = !output_.empty() && output_.back() == '\n';
    offer([&] {
      return Mutant{output_ + (lines_.empty() ? std::string() : lines_.back()) + (ends_in_line_feed ? "" : "\n"),
                    kind(kRepeatLastLine),
                    {}};
    });
    offer([&] {
      return Mutant{output_ + (ends_in_line_feed || output_.empty() ? "" : "\n") + "0\n", kind(kAddLine), {}};
    });
    offer([&] {
      return Mutant{
          ends_in_line_feed ? output_.substr(0, output_.size() - 1) : output_ + "\n", kind(kFinalLineFeed), {}};
    });
    offer([&] {
      std::string crlf;
      for (const char c : output_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return Mutant{crlf, kind(kCrLf), {}};
    });
    offer([&] { return Mutant{{}, kind(kEmpty), {}}; });
  }

  // A letter's case flipped, any other byte moved to its neighbour.
  void text_edits(const Offer& offer) const {
    for (const Token& t : tokens_) {
      if (t.integer) continue;
      for (std::size_t i = t.begin; i < t.end; ++i) {
        const char c = output_[i];
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        offer([&, i, c, letter] {
          return byte_changed(t, i - t.begin, letter ? static_cast<char>(c ^ 0x20) : static_cast<char>(c + 1));
        });
      }
    }
  }

  const std::string& output_;
  std::vector<std::string> lines_;
  std::vector<Token> tokens_;
};

// Which fixed edits the sample keeps, by their place in the catalogue: all of
// them when they are no more than `count`, else `count` drawn from the seed.
// It keeps the catalogue's order, so the report reads the output from its top.
std::vector<bool> sample_of(std::size_t fixed, std::size_t count, Draw& draw) {
  if (fixed <= count) return std::vector<bool>(fixed, true);
  std::vector<std::size_t> order(fixed);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[draw.below(i + 1)]);
  std::vector<bool> kept(fixed, false);
  for (std::size_t i = 0; i < count; ++i) kept[order[i]] = true;
  return kept;
}

}  // namespace

const std::vector<MutationKind>& mutation_kinds() { return kKinds; }

const MutationKind* mutation_kind(std::string_view name) {
  for (const MutationKind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

std::string Mutant::made() const { return where.empty() ? kind->name : where + ": " + kind->name; }

void each_mutant(const std::string& output, std::uint64_t seed, std::size_t count, DistinctHashes& seen,
                 const MutantTaker& take) {
  const Catalogue catalogue(output);
  std::size_t fixed = 0;
  catalogue.fixed([&](const std::function<Mutant()>&) { ++fixed; });
  Draw draw(seed);
  const std::vector<bool> kept = sample_of(fixed, count, draw);
  seen.insert(content_hash_value(output));
  std::size_t given = 0, place = 0;
  bool going = true;
  const auto give = [&](const Mutant& m) {
    const std::uint64_t hash = content_hash_value(m.bytes);
    if (!seen.insert(hash)) return;
    ++given;
    going = take(m, hash);
  };
  catalogue.fixed([&](const std::function<Mutant()>& make) {
    if (going && kept[place++]) give(make());
  });
  // Drawn edits can repeat; a bounded number of tries ends the sequence for
  // an output too small to give `count` different ones.
  for (std::size_t tries = 0; going && given < count && tries < 20 * count; ++tries) give(catalogue.drawn(draw));
}

std::string one_line_diff(const std::string& from, const std::string& to) {
  constexpr std::size_t kShownBytes = 60;
  const std::vector<std::string> a = lines_with_ends(from), b = lines_with_ends(to);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  auto side = [&](const std::vector<std::string>& lines) {
    std::string text = one_line_escaped(joined({lines.begin() + head, lines.end() - tail}));
    if (text.size() > kShownBytes) text = text.substr(0, kShownBytes) + "...";
    return "\"" + text + "\"";
  };
  return "line " + std::to_string(head + 1) + ": " + side(a) + " -> " + side(b);
}

}  // namespace taskcheck
