// The parse of a source into a Draft. Instructions are read token by token
// as the machine text is, so line breaks inside them mean nothing; a label
// is one token, and a directive takes the rest of its line.
#include <algorithm>
#include <optional>
#include <string>

#include "assembly.h"
#include "instruction_set.h"
#include "lexer.h"
#include "pseudo_instructions.h"
#include "value_sum.h"

namespace {

// Held in 64 bits, so that a value just outside the range can still be computed and compared
// before it is refused.
constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name(std::string_view text) {
  return !text.empty() && is_name_start(text[0]) && std::all_of(text.begin(), text.end(), is_name_char);
}

// Mnemonics, pseudo-instructions and 'print' are refused as names. Symbols such as '+' are in the
// table too, but is_name has already turned those away in define.
bool is_reserved(std::string_view name) {
  for (const MachineMnemonic& m : kMachineMnemonics)
    if (m.text == name) return true;
  for (const PseudoInstruction& p : kPseudoInstructions)
    if (p.text == name) return true;
  return name == "print";
}

// The index found is the AddressingMode itself, 0 for '@', 1 for '$' and 2 for '#', so operand can
// cast it; -1 means that the byte is no mode.
int mode_of(char c) {
  for (int m = 0; m < 3; ++m)
    if (kModeSymbols[m] == c) return m;
  return -1;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the source once, one statement at a time, and appends to the draft, the symbol table and
// the diagnostics. Nearly all the parsing methods return false once they have reported an error,
// and run then drops the rest of the line and goes on, so one run can report many errors. Names in
// operands and initial values are only recorded; lay_out gives them their values, so they may be
// defined further down.
class Parser {
 public:
  Parser(std::string_view source, SymbolTable& symbols, Diagnostics& diagnostics)
      : lexer_(source), symbols_(symbols), diagnostics_(diagnostics) {
    // Room for every instruction and name a program can hold (a byte of a
    // string is an instruction): reserved memory is only touched as it
    // fills, and the tables of a program that fits never copy themselves.
    const std::size_t most = kMaxInstructions + 1;
    draft_.code.reserve(std::min(source.size() + 1, most));
    draft_.name_uses.reserve(std::min(source.size() / 2 + 1, 3 * most));
  }

  Draft run() {
    SourceToken token;
    // The cap is tested before the next token is taken, so the check after the loop can still see
    // whether text is left.
    while (!diagnostics_.full() && lexer_.next(token))
      if (!statement(token)) lexer_.skip_line();
    // Text left unread at the cap may hold more errors: say the list is cut.
    if (diagnostics_.full() && lexer_.next(token)) diagnostics_.mark_cut();
    // This has to wait for the end of the source, when the number of storage entries is final and
    // the scratch cell can take the last index.
    define_scratch_cell();
    // A member is not moved by a plain return. The move leaves the parser's draft used up, so run
    // is good for one call.
    return std::move(draft_);
  }

 private:
  // Returning false lets a caller report and give up in one statement.
  bool fail(Position at, const std::string& message) {
    diagnostics_.error(at, message);
    return false;
  }

  // The first byte can be read without a test, because the lexer gives no empty token. The colon
  // is looked at first, so '.x:' is taken as a label and refused by define; a lone ':' goes on to
  // instruction and is unknown there.
  bool statement(const SourceToken& token) {
    if (token.text.size() > 1 && token.text.back() == ':') return label(token);
    if (token.text[0] == '.') return directive(token);
    return instruction(token);
  }

  bool define(std::string_view name, const Symbol& symbol) {
    const Position at = symbol.at;
    if (!is_name(name)) return fail(at, quoted(name) + " is not a name: a letter or '_', then letters, digits, '_'");
    if (is_reserved(name)) return fail(at, quoted(name) + " is an instruction and cannot be a name");
    // The first definition stays in the table when a name comes twice, and the note points to it.
    // Callers add their label or storage entry only after define succeeds.
    const auto [entry, added] = symbols_.try_emplace(name, symbol);
    if (added) return true;
    diagnostics_.error(at, "duplicate name " + quoted(name));
    diagnostics_.note(entry->second.at, quoted(name) + " is first defined here");
    return false;
  }

  bool label(const SourceToken& token) {
    const std::string_view name = token.text.substr(0, token.text.size() - 1);
    // The number of instructions so far is the 0-based index of the next one: after three
    // instructions a label gets 3 and names the fourth. Several labels may share an index, and one
    // at the end of the source points just past the last instruction. lay_out later adds the
    // stores of the initial values.
    const auto index = static_cast<std::uint32_t>(draft_.code.size());
    if (!define(name, Symbol{SymbolKind::Label, token.at, index, 0, 0})) return false;
    draft_.labels.push_back(Label{name, index});
    return true;
  }

  // --- values ---

  // Decodes the quoted part of `token` that opens at `open`; calls
  // on_byte(byte, offset) for each byte and sets `end` past the closing quote.
  template <typename OnByte>
  bool decode_quoted(const SourceToken& token, std::size_t open, std::size_t& end, OnByte on_byte) {
    const std::string_view text = token.text;
    const char quote = text[open];
    std::size_t i = open + 1;
    while (i < text.size() && text[i] != quote) {
      // The offset of an escape is that of its backslash, so both errors and the bytes passed on
      // point to where the escape begins.
      const std::size_t at = i;
      char byte = text[i++];
      if (byte == '\\') {
        // A backslash as the last byte leaves i at the end of the text, and the check after the
        // loop reports the missing quote.
        if (i == text.size()) break;
        const char e = text[i++];
        switch (e) {
          case 'n':
            byte = '\n';
            break;
          case 't':
            byte = '\t';
            break;
          case 'r':
            byte = '\r';
            break;
          case '0':
            byte = '\0';
            break;
          case '\\':
          case '\'':
          case '"':
            byte = e;
            break;
          case 'x': {
            // The length is tested before each digit is read, so '\x4' at the end of the token
            // counts as a missing digit. '\x41' gives 4 * 16 + 1 = 65.
            const int high = i < text.size() ? hex_digit(text[i]) : -1;
            const int low = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            if (high < 0 || low < 0) return fail(lexer_.position_in(token, at), "'\\x' needs two hexadecimal digits");
            byte = static_cast<char>(high * 16 + low);
            i += 2;
            break;
          }
          default:
            return fail(lexer_.position_in(token, at), "unknown escape sequence '\\" + std::string(1, e) + "'");
        }
      }
      on_byte(byte, at);
    }
    if (i >= text.size())
      return fail(lexer_.position_in(token, open), std::string("missing terminating ") + quote + " character");
    // For the token 'a' with `open` at 0, the closing quote is at offset 2 and `end` becomes 3.
    // Callers compare it with the token's size to find text after the quote.
    end = i + 1;
    return true;
  }

  // A decimal number without sign: "0", or digits without a leading zero.
  bool number(const SourceToken& token, std::size_t& i, bool negative, std::int64_t& value) {
    const std::string_view text = token.text;
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::string_view digits = text.substr(start, i - start);
    // `negative` counts as 1 here, moving the position back onto the '-'.
    const Position at = lexer_.position_in(token, start - negative);
    if (digits.size() > 1 && digits[0] == '0') return fail(at, "a number has no leading zeros: " + quoted(digits));
    if (negative && digits == "0") return fail(at, "'-0' is not a number; write 0");
    value = 0;
    for (const char c : digits) {
      value = value * 10 + (c - '0');
      // Stopping at the first value above 2147483648 keeps a long row of digits from overflowing
      // 64 bits. 2147483648 itself must get through, because with a '-' it is the smallest valid
      // value; the range check below refuses it without one.
      if (value > kInt32Max + 1) break;
    }
    if (negative) value = -value;
    if (value < kInt32Min || value > kInt32Max)
      return fail(at, "value " + abridged(text.substr(start - negative, i - start + negative)) +
                          " is outside 32 bits (-2147483648 to 2147483647)");
    return true;
  }

  bool character(const SourceToken& token, std::size_t& i, std::int64_t& value) {
    int count = 0;
    std::size_t end = 0;
    if (!decode_quoted(token, i, end, [&](char byte, std::size_t) {
          // Bytes from 0x80 up become negative on every platform: '\xff' is -1. Strings are
          // converted in the same way.
          value = static_cast<signed char>(byte);
          ++count;
        }))
      return false;
    const Position at = lexer_.position_in(token, i);
    // All the bytes are decoded before they are counted, so a bad escape is reported rather than
    // the wrong length.
    if (count != 1) return fail(at, count == 0 ? "empty character constant" : "a character constant holds one byte");
    i = end;
    return true;
  }

  // A value: terms joined by '+' and '-', without blanks; a term is a number,
  // a name or a character constant, each with an optional '-'.
  bool value(const SourceToken& token, Value& out) {
    const std::string_view text = token.text;
    out = Value{};
    out.at = token.at;
    // A value keeps its names as a range in the shared list: this start and name_count. The range
    // has no gaps because a value is read to its end before another one adds names.
    out.first_name = static_cast<std::uint32_t>(draft_.name_uses.size());
    std::size_t i = 0;
    bool negative = false;  // the operator before the term is '-'
    for (;;) {
      const std::size_t term_start = i;
      // This '-' belongs to the term, while `negative` remembers the operator before it. In 'a--b'
      // the first is the operator and the second the sign.
      const bool unary = i < text.size() && text[i] == '-';
      i += unary;
      std::int64_t term = 0;
      if (i < text.size() && is_digit(text[i])) {
        if (!number(token, i, unary, term)) return false;
      } else if (i < text.size() && is_name_start(text[i])) {
        const std::size_t start = i;
        while (i < text.size() && is_name_char(text[i])) ++i;
        // The two signs cancel when both are present: 'a-b' and 'a+-b' subtract b, 'a--b' adds it.
        // The name adds nothing to the constant, as `term` stays 0.
        draft_.name_uses.push_back(
            NameUse{text.substr(start, i - start), negative != unary, lexer_.position_in(token, term_start)});
        ++out.name_count;
      } else if (i < text.size() && text[i] == '\'') {
        if (!character(token, i, term)) return false;
        // number has applied the sign itself, so only a character constant needs it here.
        if (unary) term = -term;
      } else {
        const std::string found = i < text.size() ? "found " + quoted(text.substr(i, 1)) : "found nothing";
        return fail(lexer_.position_in(token, i),
                    "expected a number, a name or a character constant in " + quoted(text) + ", " + found);
      }
      if (negative) term = -term;
      out.constant += term;
      // Checking after each term keeps the running sum bounded however many terms follow. Names
      // are not part of this sum yet.
      if (out.constant > kSumLimit || out.constant < -kSumLimit)
        return fail(token.at, "value " + abridged(text) + " is outside 32 bits (-2147483648 to 2147483647)");
      // The end is accepted only after a term, so 'a+' goes round once more and is reported as
      // "found nothing".
      if (i == text.size()) return true;
      if (text[i] != '+' && text[i] != '-')
        return fail(lexer_.position_in(token, i), "unexpected " + quoted(text.substr(i, 1)) + " in value " +
                                                      quoted(text) + "; terms are joined by '+' or '-'");
      // Any byte reaching this line is '+' or '-', so one comparison settles the operator for the
      // next term.
      negative = text[i] == '-';
      ++i;
    }
  }

  // A value that only numbers, characters and constants defined above make up.
  bool constant(const SourceToken& token, std::int64_t& out) {
    Value v;
    // The names of a constant are looked up at once and not needed by lay_out, so their uses are
    // taken off the list again after the sum.
    const std::size_t uses = draft_.name_uses.size();
    if (!value(token, v)) return false;
    const std::optional<std::int32_t> sum = sum_of(
        v, 0, draft_.name_uses, OnNameWithoutValue::GoOn, [&](const NameUse& use) { return constant_value(use); },
        diagnostics_);
    draft_.name_uses.resize(uses);
    if (sum) out = *sum;
    return sum.has_value();
  }

  std::optional<std::int64_t> constant_value(const NameUse& use) {
    // Labels and storage have no number during the parse, since instructions are numbered and
    // cells placed in lay_out. The table holds only what has been read so far, so a constant
    // defined further down counts as unknown here.
    const auto found = symbols_.find(use.name);
    if (found != symbols_.end() && found->second.kind == SymbolKind::Constant) return found->second.constant;
    fail(use.at, quoted(use.name) + " is not a constant defined above; only those can be used here");
    return std::nullopt;
  }

  // --- instructions ---

  struct ParsedOperand {
    AddressingMode mode = Immediate;
    Value value;
    Position at;
  };

  // The mode is left at its default, Immediate, and the value has no names.
  static ParsedOperand immediate(std::int64_t constant, Position at) {
    ParsedOperand o;
    o.value.constant = constant;
    o.value.at = o.at = at;
    return o;
  }

  static void put(DraftInstruction& d, int slot, const ParsedOperand& o) {
    d.mode[slot] = o.mode;
    d.value[slot] = o.value;
    d.operand_at[slot] = o.at;
  }

  // A mode token, then a value token. A token that cannot be a mode and starts
  // a new line is left for the next statement.
  bool operand(const SourceToken& mnemonic, ParsedOperand& out) {
    // Taken before the token is read, so that the token can be given back.
    const Lexer::Mark before = lexer_.mark();
    SourceToken token;
    if (!lexer_.next(token))
      return fail(mnemonic.at, "the file ends before the operands of " + quoted(mnemonic.text) + " are complete");
    const int m = token.text.size() == 1 ? mode_of(token.text[0]) : -1;
    if (m < 0) {
      // After a failure run skips the rest of the current line. Going back first makes that the
      // line before this token, so a mnemonic after an unfinished instruction is still parsed as a
      // statement of its own. A token on the mnemonic's line is skipped with that line.
      if (token.at.line != mnemonic.at.line) lexer_.reset(before);
      // A mode stuck to its value, as in '@5', is one token to the lexer, so it gets a message of
      // its own.
      if (token.text.size() > 1 && mode_of(token.text[0]) >= 0)
        return fail(token.at, "write a blank between the mode " + quoted(token.text.substr(0, 1)) + " and its value");
      return fail(token.at, "expected an operand of " + quoted(mnemonic.text) + ": a mode '@', '$' or '#', found " +
                                quoted(token.text));
    }
    out.mode = static_cast<AddressingMode>(m);
    out.at = token.at;
    SourceToken number;
    if (!lexer_.next(number)) return fail(token.at, "the file ends before the value of this operand");
    return value(number, out.value);
  }

  // The reference is good until the next add, which may move the whole vector. Every operand
  // starts with the instruction's place, so slots that are never put still have a position.
  DraftInstruction& add(Opcode opcode, Position at) {
    DraftInstruction& d = draft_.code.emplace_back();
    d.opcode = opcode;
    d.at = at;
    for (Position& p : d.operand_at) p = at;
    return d;
  }

  // An instruction whose operands are all written.
  bool machine(const SourceToken& mnemonic, const MachineMnemonic& m) {
    // The operands are read into locals first, so a bad one leaves no half-filled instruction in
    // the draft to shift the labels after it.
    ParsedOperand operands[3];
    for (int slot = 0; slot < m.operands; ++slot)
      if (!operand(mnemonic, operands[slot])) return false;
    DraftInstruction& d = add(m.opcode, mnemonic.at);
    for (int slot = 0; slot < m.operands; ++slot) put(d, slot, operands[slot]);
    return true;
  }

  bool instruction(const SourceToken& token) {
    for (const MachineMnemonic& m : kMachineMnemonics)
      if (token.text == m.text) return machine(token, m);
    for (const PseudoInstruction& p : kPseudoInstructions)
      if (token.text == p.text) return expand(token, p);
    if (token.text == "print") return print(token);
    // Operands are read by count, not by line, so an operand too many is met here as the start of
    // a statement: after 'putc @ 65 @ 66' the second '@' is reported.
    if (token.text.size() == 1 && mode_of(token.text[0]) >= 0)
      return fail(token.at, "expected an instruction, found the mode " + quoted(token.text) +
                                "; has the instruction before it an operand too many?");
    return fail(token.at, "unknown instruction " + quoted(token.text));
  }

  // The operands the source gives, then the machine instructions they
  // expand to, all at the mnemonic's place.
  bool expand(const SourceToken& token, const PseudoInstruction& pseudo) {
    ParsedOperand given[3];
    // All operands are read before anything is added, so a failure leaves no part of the expansion
    // behind.
    for (int k = 0; k < pseudo.operands; ++k)
      if (!operand(token, given[k])) return false;
    for (int n = 0; n < pseudo.count; ++n) {
      const ExpandedInstruction& e = pseudo.expansion[n];
      DraftInstruction& d = add(e.opcode, token.at);
      // expanded_operand may add to the list of name uses but never to the code, so `d` stays
      // valid through the loop.
      for (int slot = 0; slot < mnemonic_of(e.opcode).operands; ++slot)
        put(d, slot, expanded_operand(e.operand[slot], given, token.at));
    }
    return true;
  }

  ParsedOperand expanded_operand(const ExpandedOperand& e, const ParsedOperand given[], Position at) {
    switch (e.piece) {
      case Piece::Given:
        // One written operand may go into several instructions. The copies refer to the same range
        // of name uses, so nothing is recorded twice.
        return given[e.value];
      case Piece::Scratch:
        return scratch_cell(at);
      case Piece::Ahead: {
        ParsedOperand o = immediate(e.value, at);
        // lay_out adds the instruction's own 1-based number to the constant: with e.value 2 in
        // instruction 7 the operand becomes 9. This keeps jumps inside an expansion right wherever
        // it ends up.
        o.value.plus_own_number = true;
        return o;
      }
      case Piece::Constant:
        break;
    }
    return immediate(e.value, at);
  }

  // "$ .scratch": defined, as a cell placed after all of the source's, at
  // its first use.
  ParsedOperand scratch_cell(Position at) {
    if (!scratch_at_) scratch_at_ = at;
    ParsedOperand o;
    o.mode = Direct;
    o.at = o.value.at = at;
    // The index must be taken before the push below, so that it is the one the new name use gets.
    o.value.first_name = static_cast<std::uint32_t>(draft_.name_uses.size());
    o.value.name_count = 1;
    draft_.name_uses.push_back(NameUse{kScratchCell, false, at});
    return o;
  }

  void define_scratch_cell() {
    // A source that never needs the scratch cell gets none, and its memory layout is unchanged.
    if (!scratch_at_) return;
    const auto index = static_cast<std::uint32_t>(draft_.storage.size());
    // Entered directly, without the checks on names that define makes. The index is the one the
    // push on the next line fills.
    symbols_.try_emplace(kScratchCell, Symbol{SymbolKind::Cell, *scratch_at_, 0, index, 0});
    draft_.storage.push_back(Storage{kScratchCell, *scratch_at_, 1, false, 0, false});
  }

  bool print(const SourceToken& token) {
    const Lexer::Mark before = lexer_.mark();
    SourceToken text;
    if (!lexer_.next(text)) return fail(token.at, "expected a string after 'print'");
    if (text.text[0] != '"') {
      // As in operand, a token on a later line is given back, so that it is read as a statement
      // and not skipped.
      if (text.at.line != token.at.line) lexer_.reset(before);
      return fail(text.at, "expected a string after 'print'");
    }
    std::size_t end = 0;
    // Collected first, so that an error late in the string adds no instructions for the bytes
    // before it.
    std::vector<std::pair<char, std::size_t>> bytes;
    if (!decode_quoted(text, 0, end, [&](char byte, std::size_t at) { bytes.emplace_back(byte, at); })) return false;
    if (end != text.text.size()) return fail(lexer_.position_in(text, end), "unexpected text after the string");
    // One putc for each byte, placed at that byte in the source: "hi\n" gives three instructions
    // with the constants 104, 105 and 10. An empty string gives none.
    for (const auto& [byte, offset] : bytes) {
      const Position at = lexer_.position_in(text, offset);
      put(add(PutChar, at), 0, immediate(static_cast<signed char>(byte), at));
    }
    return true;
  }

  // --- directives ---

  bool directive(const SourceToken& token) {
    bool ok;
    if (token.text == ".const")
      ok = const_directive(token);
    else if (token.text == ".cell")
      ok = storage_directive(token, false);
    else if (token.text == ".array")
      ok = storage_directive(token, true);
    else
      return fail(token.at, "unknown directive " + quoted(token.text) + "; the directives are .const, .cell, .array");
    if (!ok) return false;
    SourceToken extra;
    // The directive has taken effect by now: '.const N 3 4' defines N as 3 and also reports the 4.
    if (lexer_.next_on_line(extra)) return fail(extra.at, "unexpected " + quoted(extra.text) + " after the directive");
    return true;
  }

  bool argument(const SourceToken& directive, SourceToken& out, const char* what) {
    // A directive's arguments must stand on its own line, unlike the operands of an instruction.
    if (lexer_.next_on_line(out)) return true;
    return fail(directive.at, std::string(what) + " is missing after " + quoted(directive.text));
  }

  bool const_directive(const SourceToken& token) {
    SourceToken name, expression;
    std::int64_t v = 0;
    // The order of the tests is the order of reading: name, then value. The value is computed
    // before the name is defined, so '.const A A+1' cannot refer to itself.
    if (!argument(token, name, "a name") || !argument(token, expression, "a value") || !constant(expression, v))
      return false;
    return define(name.text, Symbol{SymbolKind::Constant, name.at, 0, 0, v});
  }

  // .cell NAME [at ADDRESS] [= VALUE]
  // .array NAME [LENGTH] [at ADDRESS] [= VALUE...], a string giving a value per byte
  bool storage_directive(const SourceToken& token, bool array) {
    // Initial values are added before the declaration is known to be good. Cutting the list back
    // on failure matters because each one refers to a storage entry that would then not exist, and
    // lay_out uses that index unchecked.
    const std::size_t first_initialiser = draft_.initialisers.size();
    if (storage_declaration(token, array, first_initialiser)) return true;
    draft_.initialisers.resize(first_initialiser);
    return false;
  }

  bool storage_declaration(const SourceToken& token, bool array, std::size_t first_initialiser) {
    SourceToken name;
    if (!argument(token, name, "a name")) return false;
    // The defaults describe a single cell that is not fixed; the options read below change the
    // length and the address.
    Storage s{name.text, name.at, 1, false, 0, array};
    SourceToken next;
    bool more = lexer_.next_on_line(next);
    bool has_length = false;
    // The length may be left out, so a token here is a length unless it is exactly 'at' or '='.
    if (array && more && next.text != "at" && next.text != "=") {
      if (!constant(next, s.length)) return false;
      if (s.length < 1) return fail(next.at, "an array has at least 1 cell");
      has_length = true;
      more = lexer_.next_on_line(next);
    }
    if (more && next.text == "at") {
      SourceToken address;
      // Whether the cells fit in memory is judged later, in lay_out, which also knows the final
      // length.
      if (!argument(token, address, "an address") || !constant(address, s.address)) return false;
      s.fixed = true;
      more = lexer_.next_on_line(next);
    }
    // The index this entry will get when it is pushed at the end. The initial values already use
    // it, so no other entry may be pushed in between.
    const auto index = static_cast<std::uint32_t>(draft_.storage.size());
    if (more) {
      if (next.text != "=") return fail(next.at, "expected 'at' or '=', found " + quoted(next.text));
      if (!initial_values(token, index, array)) return false;
    }
    const std::size_t values = draft_.initialisers.size() - first_initialiser;
    if (array && !has_length) {
      if (values == 0) return fail(name.at, "array " + quoted(name.text) + " needs a length or initial values");
      // Each byte of a string and each value takes a cell: '.array A = "hi" 0' has length 3.
      s.length = static_cast<std::int64_t>(values);
    }
    // Only an array with a written length can fail here, because a cell reads at most one value.
    // With fewer values than cells, no stores are made for the rest.
    if (static_cast<std::int64_t>(values) > s.length)
      return fail(name.at, "array " + quoted(name.text) + " has " + std::to_string(s.length) + " cells but " +
                               std::to_string(values) + " initial values");
    // Defined last, so a declaration with an error leaves its name free. An initial value may
    // still name this very cell, as names in it are resolved in lay_out.
    if (!define(name.text, Symbol{array ? SymbolKind::Array : SymbolKind::Cell, name.at, 0, index, 0})) return false;
    draft_.storage.push_back(s);
    return true;
  }

  bool initial_values(const SourceToken& directive, std::uint32_t storage, bool array) {
    SourceToken token;
    // Counts cells across strings and single values alike, so the value after "hi" goes to offset
    // 2.
    std::uint32_t offset = 0;
    while (lexer_.next_on_line(token)) {
      // Only arrays take strings; in a .cell the quote goes to value, which refuses it.
      if (array && token.text[0] == '"') {
        std::size_t end = 0;
        if (!decode_quoted(token, 0, end, [&](char byte, std::size_t at) {
              Value v;
              v.constant = static_cast<signed char>(byte);
              v.at = lexer_.position_in(token, at);
              draft_.initialisers.push_back(Initialiser{storage, offset++, v});
            }))
          return false;
        if (end != token.text.size()) return fail(lexer_.position_in(token, end), "unexpected text after the string");
      } else {
        Value v;
        if (!value(token, v)) return false;
        draft_.initialisers.push_back(Initialiser{storage, offset++, v});
      }
      // A cell stops after one value, and directive reports whatever follows it on the line.
      if (!array) return true;
    }
    // Reached with nothing after the '=' and also when empty strings are all there is.
    if (offset == 0) return fail(directive.at, "initial values are missing after '='");
    return true;
  }

  Lexer lexer_;
  SymbolTable& symbols_;
  Diagnostics& diagnostics_;
  Draft draft_;
  std::optional<Position> scratch_at_;  // the first use of the scratch cell
};

}  // namespace

// The symbols go into the caller's table and the rest into the Draft. The two belong together:
// lay_out looks up the Draft's names in that table, and the table's storage indexes refer to the
// Draft's list. Errors show only in the diagnostics, so a Draft is returned even for a faulty
// source.
Draft parse_source(std::string_view source, SymbolTable& symbols, Diagnostics& diagnostics) {
  return Parser(source, symbols, diagnostics).run();
}
