#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "byte_scan.h"
#include "testlib.h"
#include "testlib_detail.h"

using testlib_detail::find_blank;
using testlib_detail::skip_blanks;

InStream inf, ouf, ans;

namespace {

// Small enough that what read() copies in is still in the L2 cache when it
// is scanned: 64 KiB reads a file about twice as fast as 256 KiB here.
#ifndef TESTLIB_BUFFER_BYTES
#define TESTLIB_BUFFER_BYTES (64 * 1024)
#endif
constexpr std::size_t kBufferBytes = TESTLIB_BUFFER_BYTES;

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
  if (fd_ > STDERR_FILENO) ::close(fd_);
  fd_ = -1;
}

void InStream::attach(int fd, TMode mode, std::string name, char byte255) {
  close_file();
  fd_ = fd;
  mode_ = mode;
  name_ = std::move(name);
  byte255_ = byte255;
  pos_ = end_ = nullptr;
  at_end_ = fd < 0;
}

void InStream::open_file(const char* path, TMode mode) {
  // Non-blocking only for the open itself, so that a FIFO without a writer
  // reads as empty instead of stalling the check.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  attach(fd, mode, path, kEndOfInput);
  if (fd < 0) return;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Read at once, so that a file that cannot be read at all (a directory)
  // fails the check before it starts. The answer is never read, and so never
  // judged.
  if (mode != _answer) refill();
}

void InStream::open_stdin(TMode mode) { attach(STDIN_FILENO, mode, "stdin", -1); }

bool InStream::refill() {
  if (at_end_) return false;
  if (!buffer_) buffer_.reset(new unsigned char[kBufferBytes]);
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get(), kBufferBytes);
  } while (n < 0 && errno == EINTR);
  if (n < 0) quit(_fail, "Can not read from \"" + name_ + "\": " + std::strerror(errno));
  if (n == 0) {
    at_end_ = true;
    pos_ = end_ = nullptr;
    return false;
  }
  pos_ = buffer_.get();
  end_ = pos_ + n;
  return true;
}

bool InStream::seekEof() {
  for (;;) {
    pos_ = skip_blanks(pos_, end_);
    if (pos_ != end_) return false;
    if (!refill()) return true;
  }
}

// Reads the run of non-blank bytes that starts at the current position.
void InStream::read_token(Token& token) {
  token.clear();
  for (;;) {
    const unsigned char* stop = find_blank(pos_, end_);
    token.append(pos_, stop);
    pos_ = stop;
    if (pos_ != end_ || !refill()) return;
  }
}

Token InStream::readWord() {
  if (seekEof()) quit(_unexpected_eof, "Unexpected end of file - token expected");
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
  const unsigned char* p = pos_;
  while (p != end_ && testlib_detail::is_blank(*p)) ++p;
  if (end_ - p <= 16) return false;
  const bool negative = *p == '-';
  const unsigned char* const digits = p + negative;
  const unsigned length = testlib_detail::leading_digits(digits);
  if (length == 0 || length > 10 || !testlib_detail::is_blank(digits[length])) return false;
  if (digits[0] == '0' && (length > 1 || negative)) return false;
  std::uint64_t magnitude = testlib_detail::digits_value(digits, length < 8 ? length : 8);
  for (unsigned i = 8; i < length; ++i) magnitude = magnitude * 10 + (digits[i] - '0');
  if (magnitude > std::uint64_t{INT32_MAX} + negative) return false;
  value = static_cast<int>(negative ? 0 - magnitude : magnitude);
  pos_ = digits + length;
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
  if (seekEof()) quit(_unexpected_eof, "Unexpected end of file - int32 expected");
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
