#include "rules.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "the word scan locates bytes from the low end");

// A selection that meets the end of its file, a line feed where the rule stops
// at one, or a byte 0x80 to 0xFF where the rule stops at one, yields this mark.
constexpr int end_mark = '\n';

bool is_visible(int c)
{
    return static_cast<unsigned>(c - 0x21) < 0x5E;
}

bool is_high(int c)
{
    return c >= 0x80;
}

// The four selections: each takes bytes until one that its rule does not pass over.
int next_visible(Reader& r)
{
    int c;
    while ((c = r.get()) >= 0 && !is_visible(c)) {
    }
    return c < 0 ? end_mark : c;
}

int next_visible_in_line(Reader& r)
{
    int c;
    while ((c = r.get()) >= 0 && c != '\n' && !is_visible(c)) {
    }
    return c < 0 ? end_mark : c;
}

int next_non_line_feed(Reader& r)
{
    int c;
    while ((c = r.get()) == '\n') {
    }
    return c < 0 || is_high(c) ? end_mark : c;
}

int next_byte(Reader& r)
{
    int c = r.get();
    return c < 0 || is_high(c) ? end_mark : c;
}

constexpr std::uint64_t low_bits = 0x0101010101010101u;
constexpr std::uint64_t high_bits = 0x8080808080808080u;

std::uint64_t load_word(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Bytes of `a` that end the common run: a difference from `b`, and the bytes
// the rule stops at. Only the lowest flag must be exact; the zero-byte test
// may flag bytes above a true line feed, which the caller never looks at.
template <bool stop_at_line_feed, bool stop_at_high>
std::uint64_t stop_flags(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t flags = a ^ b;
    if constexpr (stop_at_high)
        flags |= a & high_bits;
    if constexpr (stop_at_line_feed) {
        std::uint64_t line_feeds = a ^ (low_bits * '\n');
        flags |= (line_feeds - low_bits) & ~line_feeds & high_bits;
    }
    return flags;
}

template <bool stop_at_line_feed, bool stop_at_high>
bool stops_run(unsigned char a, unsigned char b)
{
    return a != b || (stop_at_line_feed && a == '\n') || (stop_at_high && is_high(a));
}

// Length of the longest common start of a and b (n bytes each) that holds no
// byte the rule stops at. Within such a run both files select the same
// characters at the same places, so the run can be passed over in both at once.
template <bool stop_at_line_feed, bool stop_at_high>
std::size_t common_run(const unsigned char* a, const unsigned char* b, std::size_t n)
{
    constexpr std::size_t block = 4 * sizeof(std::uint64_t);
    std::size_t i = 0;
    auto flags = [&](std::size_t at) { return stop_flags<stop_at_line_feed, stop_at_high>(load_word(a + at), load_word(b + at)); };
    for (; i + block <= n; i += block)
        if ((flags(i) | flags(i + 8) | flags(i + 16) | flags(i + 24)) != 0)
            break;
    for (; i + 8 <= n; i += 8)
        if (std::uint64_t f = flags(i))
            return i + (std::countr_zero(f) >> 3);
    while (i < n && !stops_run<stop_at_line_feed, stop_at_high>(a[i], b[i]))
        ++i;
    return i;
}

template <bool stop_at_line_feed, bool stop_at_high>
void skip_common_run(Reader& out, Reader& ans)
{
    while ((out.next < out.stop || out.refill()) && (ans.next < ans.stop || ans.refill())) {
        std::size_t n = std::min(out.available(), ans.available());
        std::size_t run = common_run<stop_at_line_feed, stop_at_high>(out.next, ans.next, n);
        out.next += run;
        ans.next += run;
        if (run < n)
            return;
    }
}

// The text rules' step loop. The bulk of equal input goes through
// skip_common_run; the selection takes over where the files part or stop.
template <int (*select)(Reader&), bool stop_at_line_feed, bool stop_at_high>
Verdict compare_characters(Reader& out, Reader& ans)
{
    for (;;) {
        skip_common_run<stop_at_line_feed, stop_at_high>(out, ans);
        int from_out = out.at_end ? end_mark : select(out);
        int from_ans = ans.at_end ? end_mark : select(ans);
        if (from_out != from_ans)
            return Verdict::wrong;
        if (from_out == end_mark)
            return right_unless_failed(out, ans);
    }
}

} // namespace

Verdict right_unless_failed(const Reader& out, const Reader& ans)
{
    return out.failed || ans.failed ? Verdict::wrong : Verdict::right;
}

Verdict lines_text_nowhite(Reader& out, Reader& ans)
{
    return compare_characters<next_visible, false, false>(out, ans);
}

Verdict line_text_nowhite(Reader& out, Reader& ans)
{
    return compare_characters<next_visible_in_line, true, false>(out, ans);
}

Verdict lines_text_exact(Reader& out, Reader& ans)
{
    return compare_characters<next_non_line_feed, false, true>(out, ans);
}

Verdict line_text_exact(Reader& out, Reader& ans)
{
    return compare_characters<next_byte, true, true>(out, ans);
}
