#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "byte_scan.h"
#include "eval_format.h"
#include "process_limits.h"
#include "testlib.h"
#include "testlib_detail.h"

InStream inf, ouf, ans;

// Small enough that what read() copies in is still in the L2 cache when it
// is scanned.
#ifndef TESTLIB_BUFFER_BYTES
#define TESTLIB_BUFFER_BYTES (64 * 1024)
#endif
const std::size_t InStream::buffer_bytes = TESTLIB_BUFFER_BYTES;

namespace {

// An optional minus, then "0" or a non-zero digit followed by digits; "-0" is
// not of the form.
bool has_integer_form(std::string_view s) {
  const std::string_view digits = !s.empty() && s[0] == '-' ? s.substr(1) : s;
  if (digits.empty()) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  if (digits[0] == '0') return digits.size() == 1 && digits.size() == s.size();
  return true;
}

// Of an integer of the form above, at most 20 bytes long.
bool fits_int64(std::string_view s, std::int64_t& value) {
  const bool negative = s[0] == '-';
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (const char c : s.substr(negative)) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace

InStream::~InStream() { close_file(); }

void InStream::close_file() {
  if (source_.fd > STDERR_FILENO) ::close(source_.fd);
  source_.reset(-1);
}

void InStream::attach(int fd, TMode mode, std::string name, char byte255) {
  close_file();
  source_.reset(fd);
  mode_ = mode;
  name_ = visible(name);
  byte255_ = byte255;
}

void InStream::open_file(const char* path, TMode mode) {
  const int fd = open_for_reading(path);
  // Whichever file it hits, a limit of the process is the judge's: never a
  // file that reads as missing or empty.
  if (const int error = errno; fd < 0 && is_limit_of_the_process(error))
    quit(_fail, "Can not open \"" + visible(path) + "\": " + std::strerror(error));
  attach(fd, mode, path, kEndOfInput);
  // Read at once, so that a file that cannot be read at all (a directory)
  // fails the check before it starts. The answer is never read, and so never
  // judged.
  if (fd >= 0 && mode != _answer) refill();
}

void InStream::open_stdin(TMode mode) { attach(STDIN_FILENO, mode, "stdin", -1); }

void InStream::open_text(std::string_view text, const std::string& name, TMode mode) {
  attach(-1, mode, name, kEndOfInput);
  source_.reset_to_memory(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool InStream::refill() {
  if (source_.refill()) return true;
  if (source_.failed) quit(_fail, "Can not read from \"" + name_ + "\": " + std::strerror(source_.error));
  return false;
}

bool InStream::seekEof() {
  for (;;) {
    source_.next = bytes::skip_token_blanks(source_.next, source_.stop);
    if (source_.next != source_.stop) return false;
    if (!refill()) return true;
  }
}

// Reads the run of non-blank bytes that starts at the current position.
void InStream::read_token(Token& token) {
  token.clear();
  for (;;) {
    const unsigned char* blank = bytes::find_token_blank(source_.next, source_.stop);
    token.append(source_.next, blank);
    source_.next = blank;
    if (blank != source_.stop || !refill()) return;
  }
}

Token InStream::readWord() {
  if (seekEof()) quit(_unexpected_eof, kEndedBeforeToken);
  Token token;
  read_token(token);
  return token;
}

Token InStream::readWord(const std::string& pattern, const std::string&) {
  Token token = readWord();
  const std::string_view members = std::string_view(pattern).substr(1, pattern.size() - 2);
  if (token.length() != 1 || members.find(token.head()[0]) == std::string_view::npos)
    quit(_wa, "Token \"" + token.shown() + "\" doesn't correspond to pattern \"" + pattern + "\"");
  return token;
}

// The common case, read in place: an integer of the form, in the signed
// 32-bit range, followed by a blank well inside the buffer. Anything else is
// left to the general reader, which judges it.
bool InStream::read_plain_integer(int& value) {
  const unsigned char* p = source_.next;
  const unsigned char* const end = source_.stop;
  while (p != end && bytes::is_token_blank(*p)) ++p;
  if (end - p <= 16) return false;
  const bool negative = *p == '-';
  const unsigned char* const digits = p + negative;
  const unsigned length = bytes::leading_digits(digits);
  if (length == 0 || length > 10 || !bytes::is_token_blank(digits[length])) return false;
  if (digits[0] == '0' && (length > 1 || negative)) return false;
  // Up to eight digits at once; of nine or ten, the last eight at once and
  // those before them one by one.
  std::uint64_t magnitude;
  if (length > 8) {
    std::uint64_t lead = digits[0] - '0';
    if (length == 10) lead = lead * 10 + (digits[1] - '0');
    magnitude = lead * 100000000 + bytes::digits_value(digits + length - 8, 8);
  } else {
    magnitude = bytes::digits_value(digits, length);
  }
  if (magnitude > std::uint64_t{INT32_MAX} + negative) return false;
  value = static_cast<int>(negative ? 0 - magnitude : magnitude);
  source_.next = digits + length;
  return true;
}

int InStream::readInteger() {
  int value;
  if (read_plain_integer(value)) [[likely]]
    return value;
  return read_any_integer();
}

// Judges any token, of any length, where an integer is due.
int InStream::read_any_integer() {
  if (seekEof()) quit(_unexpected_eof, kEndedBeforeInteger);
  Token token;
  read_token(token);
  const std::string_view text = token.head();
  if (token.length() > 20 || !has_integer_form(text))
    quit(_pe, "Expected integer, but \"" + token.shown() + "\" found");
  std::int64_t wide;
  if (!fits_int64(text, wide)) quit(_pe, "Expected int64, but \"" + token.shown() + "\" found");
  if (wide < INT32_MIN || wide > INT32_MAX) quit(_pe, "Expected int32, but \"" + token.shown() + "\" found");
  return static_cast<int>(wide);
}

void InStream::quit(TResult result, const std::string& message) {
  if (mode_ != _output && result != _fail) testlib_detail::raise_verdict(_fail, message + " (" + name_ + ")");
  testlib_detail::raise_verdict(result, message);
}
