#include "mutants.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "escaped_text.h"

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

class Catalogue {
 public:
  explicit Catalogue(const std::string& output) : output_(output), lines_(lines_with_ends(output)) {}

  std::vector<Mutant> fixed() {
    integer_edits();
    line_edits();
    whole_edits();
    text_edits();
    return std::move(list_);
  }

  // One edit drawn from the seed. Each draw is a statement of its own: the
  // arguments of one call are evaluated in an order of each compiler's own.
  Mutant drawn(Draw& draw) {
    const std::vector<Token> tokens = tokens_of(output_);
    switch (draw.below(3)) {
      case 0:
        if (!tokens.empty()) {
          const Token& t = tokens[draw.below(tokens.size())];
          if (t.integer) {
            const long long far = static_cast<long long>(draw.next() % 4294967296ULL) - 2147483648LL;
            return replaced(t, std::to_string(far), "far integer");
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
        if (!tokens.empty()) {
          const Token& t = tokens[draw.below(tokens.size())];
          const char any = static_cast<char>(draw.below(256));
          return byte_changed(t, draw.below(t.end - t.begin), any);
        }
    }
    return {output_ + "0\n", "a line added at the end"};
  }

 private:
  void add(std::string bytes, std::string kind) { list_.push_back({std::move(bytes), std::move(kind)}); }

  std::string at_line(std::size_t offset, const std::string& what) const {
    return "line " + std::to_string(line_number_at(output_, offset)) + ": " + what;
  }

  Mutant replaced(const Token& t, const std::string& text, const std::string& what) const {
    std::string bytes = output_;
    bytes.replace(t.begin, t.end - t.begin, text);
    return {bytes, at_line(t.begin, what)};
  }

  Mutant byte_changed(const Token& t, std::size_t index, char to) const {
    std::string bytes = output_;
    bytes[t.begin + index] = to;
    return {bytes, at_line(t.begin, "a byte of a token changed")};
  }

  Mutant lines_swapped(std::size_t a, std::size_t b) const {
    std::vector<std::string> lines = lines_;
    std::swap(lines[a], lines[b]);
    return {joined(lines), "lines " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " swapped"};
  }

  void integer_edits() {
    for (const Token& t : tokens_of(output_)) {
      long long v = 0;
      if (!t.integer || !integer_value(output_.substr(t.begin, t.end - t.begin), v)) continue;
      const std::pair<long long, const char*> edits[] = {{v + 1, "integer + 1"},
                                                         {v - 1, "integer - 1"},
                                                         {0, "integer to 0"},
                                                         {-v, "integer negated"},
                                                         {2147483647, "integer to 2147483647"},
                                                         {-2147483648LL, "integer to -2147483648"},
                                                         {2147483648LL, "integer to 2147483648"}};
      for (const auto& [value, what] : edits) list_.push_back(replaced(t, std::to_string(value), what));
    }
  }

  void line_edits() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      std::vector<std::string> lines = lines_;
      lines.erase(lines.begin() + i);
      add(joined(lines), "line " + n + " deleted");
      lines = lines_;
      lines.insert(lines.begin() + i, lines_[i].back() == '\n' ? lines_[i] : lines_[i] + "\n");
      add(joined(lines), "line " + n + " duplicated");
      if (i + 1 < lines_.size()) {
        list_.push_back(lines_swapped(i, i + 1));
        lines = lines_;
        lines[i].back() = ' ';
        add(joined(lines), "lines " + n + " and " + std::to_string(i + 2) + " joined by a blank");
      }
      lines = lines_;
      const std::size_t end = lines[i].size() - line_end_size(lines[i]);
      lines[i] = lines[i].substr(0, end) + " " + lines[i].substr(end);
      add(joined(lines), "line " + n + ": a blank added at its end");
    }
  }

  void whole_edits() {
    const bool ends_in_line_feed = !output_.empty() && output_.back() == '\n';
    add(output_ + (lines_.empty() ? std::string() : lines_.back()) + (ends_in_line_feed ? "" : "\n"),
        "the last line added again");
    add(output_ + (ends_in_line_feed || output_.empty() ? "" : "\n") + "0\n", "a line added at the end");
    add(ends_in_line_feed ? output_.substr(0, output_.size() - 1) : output_ + "\n",
        ends_in_line_feed ? "the final line feed removed" : "a final line feed added");
    std::string crlf;
    for (const char c : output_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    add(crlf, "CR LF line ends");
    add({}, "an empty output");
  }

  // A letter's case flipped, any other byte moved to its neighbour.
  void text_edits() {
    for (const Token& t : tokens_of(output_)) {
      if (t.integer) continue;
      for (std::size_t i = t.begin; i < t.end; ++i) {
        const char c = output_[i];
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        list_.push_back(byte_changed(t, i - t.begin, letter ? static_cast<char>(c ^ 0x20) : static_cast<char>(c + 1)));
      }
    }
  }

  const std::string& output_;
  std::vector<std::string> lines_;
  std::vector<Mutant> list_;
};

}  // namespace

std::vector<Mutant> mutants_of(const std::string& output, std::uint64_t seed, std::size_t count) {
  Catalogue catalogue(output);
  std::vector<Mutant> fixed = catalogue.fixed();
  Draw draw(seed);
  // A sample keeps the catalogue's order, so the report reads the output from its top.
  if (fixed.size() > count) {
    std::vector<std::size_t> order(fixed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[draw.below(i + 1)]);
    order.resize(count);
    std::sort(order.begin(), order.end());
    std::vector<Mutant> sample;
    for (const std::size_t i : order) sample.push_back(std::move(fixed[i]));
    fixed = std::move(sample);
  }
  std::vector<Mutant> mutants;
  std::unordered_set<std::string> seen{output};
  for (Mutant& m : fixed)
    if (seen.insert(m.bytes).second) mutants.push_back(std::move(m));
  // Drawn edits can repeat; a bounded number of tries ends the list for an
  // output too small to give `count` different ones.
  for (std::size_t tries = 0; mutants.size() < count && tries < 20 * count; ++tries) {
    Mutant m = catalogue.drawn(draw);
    if (seen.insert(m.bytes).second) mutants.push_back(std::move(m));
  }
  return mutants;
}

std::string content_hash(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string one_line_diff(const std::string& from, const std::string& to) {
  constexpr std::size_t kShownBytes = 60;
  const std::vector<std::string> a = lines_with_ends(from), b = lines_with_ends(to);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  auto side = [&](const std::vector<std::string>& lines) {
    std::string text = escaped(joined({lines.begin() + head, lines.end() - tail}));
    if (text.size() > kShownBytes) text = text.substr(0, kShownBytes) + "...";
    return "\"" + text + "\"";
  };
  return "line " + std::to_string(head + 1) + ": " + side(a) + " -> " + side(b);
}
