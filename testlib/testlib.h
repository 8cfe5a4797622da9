// The part of the testlib 0.9.5 checking-library interface that the kit uses:
// stream readers, verdicts, the report file, and set-up in checker and
// interaction mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_source.h"
#include "token.h"

enum TResult {
  _ok = 0,
  _wa = 1,
  _pe = 2,
  _fail = 3,
  _dirt = 4,
  _points = 5,
  _unexpected_eof = 8,
};

enum TMode { _input, _output, _answer };

// A buffered reader over one file descriptor. It holds one buffer of input and,
// for a token, only what a message can show (see Token), so an input of any
// size is read in bounded memory.
class InStream {
 public:
  InStream() = default;
  ~InStream();
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  // Opens `path`; a file that cannot be opened reads as empty. The input and
  // output streams read at once, so a file that cannot be read (a directory)
  // fails here; the answer is never read.
  void open_file(const char* path, TMode mode);
  // Reads standard input as raw bytes.
  void open_stdin(TMode mode);
  bool is_open() const { return source_.fd >= 0; }

  bool seekEof();
  Token readWord();
  // `pattern` is a bracketed class of single characters, such as "[$#@]"; the
  // token must be exactly one of them. `name` is not shown in messages.
  Token readWord(const std::string& pattern, const std::string& name);
  int readInteger();
  int readInt() { return readInteger(); }

  // The next byte, nothing passed over; 26 at the end, on every later call too.
  char nextChar() {
    if (source_.next == source_.stop && !refill()) return kEndOfInput;
    const unsigned char c = *source_.next++;
    return c == 255 ? byte255_ : static_cast<char>(c);
  }
  char readChar() { return nextChar(); }
  // The byte that nextChar() reads next, 0 to 255 as it is in the file, or
  // -1 at the end; nothing is read. A tracer tells by it the end of the
  // input, and a byte 255, from a byte that reads as the same number.
  int peek_byte() {
    if (source_.next == source_.stop && !refill()) return -1;
    return *source_.next;
  }

  // Raises a verdict on this stream: a fault of the input or answer stream
  // becomes a failure that names the file.
  [[noreturn]] void quit(TResult result, const std::string& message);

  static constexpr char kEndOfInput = 26;

 private:
  void close_file();
  // Points the stream at `fd` (-1: no file, read as empty) from its start.
  void attach(int fd, TMode mode, std::string name, char byte255);
  // A read that fails ends the check with a failure naming the file.
  bool refill();
  void read_token(Token& token);
  bool read_plain_integer(int& value);
  [[gnu::noinline]] int read_any_integer();

  static const std::size_t buffer_bytes;

  TMode mode_ = _input;
  std::string name_;
  char byte255_ = kEndOfInput;
  ByteSource source_{buffer_bytes};
};

extern InStream inf, ouf, ans;

[[noreturn]] void quitf(TResult result, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void quitp(double points, const char* format, ...) __attribute__((format(printf, 2, 3)));

void registerTestlibCmd(int argc, char* argv[]);
void registerInteraction(int argc, char* argv[]);

// A verdict as it leaves the library: after its own rewriting (input-stream
// faults to failures, extra output to _dirt) and the cut to 1023 bytes.
struct Verdict {
  TResult result;
  std::string message;
  std::string points;  // the points text of quitp, else empty
};

// The seam for tests and fuzz targets: the handler receives every final
// verdict in place of the report, the standard error line and the exit.
// A handler must not return; it may throw.
using VerdictHandler = void (*)(const Verdict& verdict);
void set_verdict_handler(VerdictHandler handler);

// The prefix of a verdict's message line and its exit code, as the library
// writes them; a handler that reports in the library's place uses these.
const char* verdict_prefix(TResult result);
int verdict_exit_code(TResult result);

// The report file's text for a verdict: the message alone, or with `xml`
// the library's XML form, outcome and points included.
std::string report_text(const Verdict& verdict, bool xml);
