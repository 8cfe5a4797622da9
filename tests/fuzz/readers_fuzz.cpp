// The contestant-side readers on arbitrary bytes, against a byte-at-a-time
// model of the same rules. The first byte gives the number of operations, the
// next bytes choose them (readInteger, nextChar, seekEof, readWord), the rest
// is the stream. Both must give the same results and the same verdict.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "memory_file.h"
#include "shown_token.h"
#include "testlib.h"
#include "verdict_capture.h"

namespace {

// Thrown by the model; a type of its own keeps its verdicts apart from the VerdictRaised of the
// real reader.
struct ModelVerdict {
  TResult result;
  std::string message;
};

class ModelStream {
 public:
  explicit ModelStream(std::string bytes) : s_(std::move(bytes)) {}

  // Consumes the blanks even when it returns false: on " a" the following next_char gives 'a'.
  bool seek_eof() {
    while (i_ < s_.size() && blank(s_[i_])) ++i_;
    return i_ == s_.size();
  }
  // At the end it gives 26 without moving, however often it is called. A byte 255 also gives 26
  // but is consumed, so reading goes on behind it.
  char next_char() {
    if (i_ == s_.size()) return 26;
    // Where char is signed, byte 255 would be -1 and the comparison with 255 would never hold.
    const unsigned char c = static_cast<unsigned char>(s_[i_++]);
    return c == 255 ? 26 : static_cast<char>(c);
  }
  std::string word() {
    if (seek_eof()) throw ModelVerdict{_unexpected_eof, "Unexpected end of file - token expected"};
    return token();
  }
  int integer() {
    static const std::regex form("-?(0|[1-9][0-9]*)");
    if (seek_eof()) throw ModelVerdict{_unexpected_eof, "Unexpected end of file - int32 expected"};
    const std::string t = token();
    // A number of 21 digits is therefore reported as no integer, not as too large for int64.
    if (t.size() > 20 || !std::regex_match(t, form) || t == "-0") throw bad("integer", t);
    __int128 v = 0;
    for (char c : t)
      if (c != '-') v = v * 10 + (c - '0');
    if (t[0] == '-') v = -v;
    // The range is lopsided: -9223372036854775808 passes here and fails as int32, while the same
    // digits without the sign fail here.
    if (v >= (static_cast<__int128>(1) << 63) || v < -(static_cast<__int128>(1) << 63)) throw bad("int64", t);
    if (v > INT32_MAX || v < INT32_MIN) throw bad("int32", t);
    return static_cast<int>(v);
  }

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static ModelVerdict bad(const char* what, const std::string& t) {
    return {_pe, std::string("Expected ") + what + ", but \"" + shown_token(t) + "\" found"};
  }
  // Callers skip blanks and rule out the end first, so the token is never empty. The blank behind
  // it stays unread: after integer() on "12\n", next_char gives 10.
  std::string token() {
    const std::size_t start = i_;
    while (i_ < s_.size() && !blank(s_[i_])) ++i_;
    return s_.substr(start, i_ - start);
  }
  std::string s_;
  // Never exceeds s_.size(); equality means the end of the stream.
  std::size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  // The clamp keeps the operation bytes inside the input: with a first byte of 35 and a size of 4,
  // 35 % 32 = 3 operations use up the other 3 bytes and the stream is empty.
  const std::size_t ops = std::min<std::size_t>(bytes[0] % 32, size - 1);
  const std::string stream(reinterpret_cast<const char*>(bytes) + 1 + ops, size - 1 - ops);
  const MemoryFile file(stream.data(), stream.size());
  InStream in;
  ModelStream model(stream);
  // Makes a verdict raised by a read arrive as an exception, which the loop can compare with the
  // model's.
  set_verdict_handler(throw_verdict);
  in.open_file(file.path().c_str(), _output);
  for (std::size_t k = 0; k < ops; ++k) {
    const int op = bytes[1 + k] % 4;
    bool model_raised = false, real_raised = false;
    ModelVerdict expected{_ok, ""};
    // Results become text so that integers, characters, flags and words share one comparison.
    std::string model_result, real_result;
    try {
      switch (op) {
        case 0:
          model_result = std::to_string(model.integer());
          break;
        case 1:
          model_result = std::to_string(model.next_char());
          break;
        case 2:
          model_result = std::to_string(model.seek_eof());
          break;
        default: {
          const std::string w = model.word();
          // A word is compared by its full length and at most its first kHeadBytes bytes, matching
          // what length() and head() supply below.
          model_result = std::to_string(w.size()) + ":" + w.substr(0, Token::kHeadBytes);
        }
      }
    } catch (const ModelVerdict& v) {
      model_raised = true;
      expected = v;
    }
    Verdict got{_ok, "", ""};
    try {
      switch (op) {
        case 0:
          real_result = std::to_string(in.readInteger());
          break;
        case 1:
          real_result = std::to_string(in.nextChar());
          break;
        case 2:
          real_result = std::to_string(in.seekEof());
          break;
        default: {
          const Token w = in.readWord();
          real_result = std::to_string(w.length()) + ":" + std::string(w.head());
        }
      }
    } catch (const VerdictRaised& v) {
      real_raised = true;
      got = v.verdict;
    }
    // Checked before the results, as a side that raised has left its result string empty.
    if (model_raised != real_raised) std::abort();
    if (model_raised) {
      if (got.result != expected.result || got.message != expected.message) std::abort();
      return 0;  // a verdict ends the check
    }
    if (model_result != real_result) std::abort();
  }
  return 0;
}
