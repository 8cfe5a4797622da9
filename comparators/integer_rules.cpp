#include "rules.h"

#include <algorithm>
#include <cstdint>
#include <unistd.h>

namespace {

bool is_digit(int c)
{
    return static_cast<unsigned>(c - '0') < 10;
}

// White space as "%d" passes over it: the blank and the bytes 0x09 to 0x0D.
bool is_blank(int c)
{
    return c == ' ' || static_cast<unsigned>(c - '\t') < 5;
}

bool is_zero(int c)
{
    return c == '0';
}

// How one "%d" read ends. `nothing` covers the end of the file before any
// digit and a sign without digits (the sign stays consumed); `stuck` is a byte
// that can begin no integer, which stays unread, so every later read fails there.
enum class Read { stored, nothing, stuck };

// A value by its sign and its first significant digits. Longer values keep
// their further digits unread in the file, to be compared in place, so an
// integer of any length takes bounded memory and compares by exact value.
struct Integer {
    bool negative;
    std::uint64_t head;
    bool more;
};

constexpr int head_digits = 18;
constexpr Integer minus_one{true, 1, false};

// Passes over the bytes for which `keep` holds; returns the next byte, or -1
// once the file has met its end.
template <bool (*keep)(int)>
int skip_while(Reader& r)
{
    for (;;) {
        const unsigned char* p = r.next;
        while (p < r.stop && keep(*p))
            ++p;
        r.next = p;
        if (p < r.stop)
            return *p;
        if (!r.refill())
            return -1;
    }
}

std::uint64_t read_head(Reader& r, int& count)
{
    std::uint64_t head = 0;
    for (;;) {
        const unsigned char* p = r.next;
        while (p < r.stop && count < head_digits && is_digit(*p)) {
            head = head * 10 + static_cast<unsigned>(*p - '0');
            ++p;
            ++count;
        }
        r.next = p;
        if (p < r.stop || count == head_digits || !r.refill())
            return head;
    }
}

// One "%d" read; `value` changes only when a value is stored. Like the C
// library's reader it looks at the byte after the last digit, so a file whose
// last integer ends it has met its end.
Read read_integer(Reader& r, Integer& value)
{
    int c = skip_while<is_blank>(r);
    if (c < 0)
        return Read::nothing;
    bool negative = c == '-';
    if (c == '-' || c == '+') {
        ++r.next;
        if (!is_digit(r.peek()))
            return Read::nothing;
    } else if (!is_digit(c)) {
        return Read::stuck;
    }
    skip_while<is_zero>(r);
    int count = 0;
    std::uint64_t head = read_head(r, count);
    value = {negative && count > 0, head, count == head_digits && is_digit(r.peek())};
    return Read::stored;
}

// Compares the unread digits of two values in both files at once.
bool same_digit_runs(Reader& x, Reader& y)
{
    for (;;) {
        int cx = x.peek();
        int cy = y.peek();
        if (!is_digit(cx) || !is_digit(cy))
            return is_digit(cx) == is_digit(cy);
        if (cx != cy)
            return false;
        std::size_t n = std::min(x.available(), y.available());
        std::size_t run = 1;
        while (run < n && x.next[run] == y.next[run] && is_digit(x.next[run]))
            ++run;
        x.next += run;
        y.next += run;
    }
}

bool same_heads(const Integer& x, const Integer& y)
{
    return x.negative == y.negative && x.head == y.head && x.more == y.more;
}

bool same_values(const Integer& o, Reader& out, const Integer& a, Reader& ans)
{
    return same_heads(o, a) && (!o.more || same_digit_runs(out, ans));
}

// The value that `line_integers` keeps after a read that stores nothing. The
// digits past the head of a long value are found again in the output file,
// which must then be seekable; a file that cannot be read there again counts
// as a read error.
struct Held {
    Integer value;
    off_t tail_offset;
    off_t tail_length;
};

bool same_digits_as_held(Reader& r, const Held& held, Reader& source)
{
    unsigned char chunk[4096];
    for (off_t done = 0; done < held.tail_length;) {
        std::size_t want = static_cast<std::size_t>(std::min<off_t>(held.tail_length - done, sizeof chunk));
        ssize_t got = pread(source.fd, chunk, want, held.tail_offset + done);
        if (got <= 0) {
            source.failed = true;
            return false;
        }
        for (ssize_t i = 0; i < got; ++i)
            if (r.get() != chunk[i])
                return false;
        done += got;
    }
    return !is_digit(r.peek());
}

bool same_as_held(const Integer& v, Reader& r, const Held& held, Reader& source)
{
    return same_heads(v, held.value) && (!v.more || same_digits_as_held(r, held, source));
}

} // namespace

Verdict lines_integers(Reader& out, Reader& ans)
{
    for (;;) {
        Integer o = minus_one;
        Integer a = minus_one;
        Read from_out = read_integer(out, o);
        Read from_ans = read_integer(ans, a);
        if (!same_values(o, out, a, ans) || from_out == Read::stuck || from_ans == Read::stuck)
            return Verdict::wrong;
        if (out.at_end && ans.at_end)
            return right_unless_failed(out, ans);
    }
}

Verdict line_integers(Reader& out, Reader& ans)
{
    Held held{minus_one, 0, 0};
    for (;;) {
        Integer o;
        Integer a;
        Read from_out = read_integer(out, o);
        Read from_ans = read_integer(ans, a);
        bool same = true;
        if (from_out == Read::stored && from_ans == Read::stored) {
            off_t tail_offset = out.offset();
            same = same_values(o, out, a, ans);
            held = {o, tail_offset, out.offset() - tail_offset};
        } else if (from_out == Read::stored) {
            same = same_as_held(o, out, held, out);
        } else if (from_ans == Read::stored) {
            same = same_as_held(a, ans, held, out);
        }
        if (!same || from_out == Read::stuck || from_ans == Read::stuck)
            return Verdict::wrong;
        if (out.at_end && ans.at_end)
            return right_unless_failed(out, ans);
    }
}

Verdict one_integer(Reader& out, Reader& ans)
{
    Integer o = minus_one;
    Integer a = minus_one;
    read_integer(out, o);
    read_integer(ans, a);
    return same_values(o, out, a, ans) ? right_unless_failed(out, ans) : Verdict::wrong;
}
