// The parser on arbitrary program text, against a model that splits the text
// on blanks and applies the grammar token by token.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "memory_file.h"
#include "parser.h"
#include "program.h"
#include "shown_token.h"
#include "testlib.h"
#include "verdict_capture.h"

namespace {

// Other control bytes, such as 0x00 or a vertical tab, do not split a token; they stay inside it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> tokens;
  // Each pass either skips one blank or takes a whole run of other bytes, so no token is empty and
  // a text of blanks gives no tokens.
  for (std::size_t i = 0; i < text.size();) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !is_blank(text[j])) ++j;
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

struct Model {
  std::vector<Instruction> program;
  TResult result = _ok;  // _ok: parsed
  std::string message;
};

// Returns false so that a caller can record the failure and leave in one statement.
bool fail(Model& m, const std::string& message) {
  m.result = _fail;
  // Messages are compared whole, so the cut matters: an unknown mnemonic is not shortened, and one
  // of 2000 bytes keeps its first 997 after the 26 bytes before it, losing the closing quote.
  m.message = message.substr(0, 1023);
  return false;
}

// The order of the tests picks the message: 007 is no integer, 9223372036854775808 no int64,
// 3000000000 no int32. `value` is written only on success.
bool model_value(Model& m, const std::string& token, const std::string& path, std::int32_t& value) {
  static const std::regex form("-?(0|[1-9][0-9]*)");
  // At most 20 characters keep the sum below 10^20, well within __int128. "-0" needs its own test
  // because the pattern accepts it.
  if (token.size() > 20 || !std::regex_match(token, form) || token == "-0")
    return fail(m, "Expected integer, but \"" + shown_token(token) + "\" found (" + path + ")");
  const __int128 wide = [&] {
    __int128 v = 0;
    for (char c : token)
      if (c != '-') v = v * 10 + (c - '0');
    return token[0] == '-' ? -v : v;
  }();
  const __int128 int64_limit = (static_cast<__int128>(1) << 63);
  if (wide >= int64_limit || wide < -int64_limit)
    return fail(m, "Expected int64, but \"" + shown_token(token) + "\" found (" + path + ")");
  if (wide > INT32_MAX || wide < INT32_MIN)
    return fail(m, "Expected int32, but \"" + shown_token(token) + "\" found (" + path + ")");
  value = static_cast<std::int32_t>(wide);
  return true;
}

Model model_parse(const std::string& text, const std::string& path) {
  // The position in this list plus one is the opcode, so "=" is 1 and "==" is 12; reordering the
  // entries changes the expected program.
  static const std::vector<std::pair<std::string, int>> mnemonics = {{"=", 2},    {"getc", 1}, {"putc", 1}, {"geti", 1},
                                                                     {"puti", 1}, {"if", 2},   {"+", 3},    {"-", 3},
                                                                     {"*", 3},    {"/", 3},    {"<", 3},    {"==", 3}};
  const std::vector<std::string> tokens = tokens_of(text);
  Model m;
  std::size_t t = 0;
  auto next = [&](const char* what, std::string& token) {
    if (t == tokens.size())
      return fail(m, std::string("Unexpected end of file - ") + what + " expected (" + path + ")");
    token = tokens[t++];
    return true;
  };
  while (t < tokens.size()) {
    // Tested only when another token follows: 10000 instructions and trailing blanks pass, while
    // any further token fails here, even an invalid mnemonic.
    if (m.program.size() == 10000) return fail(m, "this code is too long"), m;
    const std::string mnemonic = tokens[t++];
    // Zeroed so that operand slots the opcode does not use compare equal in the memcmp at the end.
    Instruction instruction{};
    int operands = -1;
    for (std::size_t k = 0; k < mnemonics.size(); ++k)
      if (mnemonics[k].first == mnemonic) instruction.opcode = static_cast<int>(k) + 1, operands = mnemonics[k].second;
    if (operands < 0) return fail(m, "invalid instruction type \"" + dotted(mnemonic) + "\""), m;
    for (int slot = 0; slot < operands; ++slot) {
      std::string symbol, number;
      if (!next("token", symbol)) return m;
      if (symbol != "@" && symbol != "$" && symbol != "#")
        return fail(m, "Token \"" + shown_token(symbol) + "\" doesn't correspond to pattern \"[$#@]\" (" + path + ")"),
               m;
      instruction.operand[slot].mode = symbol == "@" ? Immediate : symbol == "$" ? Direct : Indirect;
      if (t == tokens.size()) return fail(m, "Unexpected end of file - int32 expected (" + path + ")"), m;
      if (!model_value(m, tokens[t++], path, instruction.operand[slot].value)) return m;
    }
    m.program.push_back(instruction);
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  const MemoryFile file(bytes, size);
  // The table is global and outlives one input; zeroing it keeps an earlier program's operands out
  // of the comparison.
  std::memset(code, 0, sizeof code);
  const Verdict verdict = verdict_of([&] {
    inf.open_file(file.path().c_str(), _input);
    read_program();
  });
  // The path is part of most messages, so the model needs the same one.
  const Model model = model_parse(text, file.path());
  if (verdict.result != model.result || (model.result != _ok && verdict.message != model.message)) std::abort();
  if (model.result == _ok) {
    if (code_l != static_cast<std::int32_t>(model.program.size())) std::abort();
    // The parser's table starts at index 1, the model's vector at 0.
    for (std::size_t i = 0; i < model.program.size(); ++i)
      if (std::memcmp(&code[i + 1], &model.program[i], sizeof(Instruction)) != 0) std::abort();
  }
  return 0;
}
