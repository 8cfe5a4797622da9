// The layout: places the named cells, numbers the instructions (the stores of
// the initial values first, then the code) and resolves every value.
#include <algorithm>
#include <optional>
#include <string>

#include "assembly.h"
#include "memory.h"
#include "value_sum.h"

namespace {

constexpr std::int64_t kCells = kMemoryCells;

std::string describe(const Storage& s) {
  return s.array ? "array " + quoted(s.name) + " of " + std::to_string(s.length) + " cells" : "cell " + quoted(s.name);
}

struct Interval {
  std::int64_t begin;
  std::int64_t end;
};

// The cells at fixed addresses, merged into disjoint intervals in address order.
std::vector<Interval> fixed_cells(const std::vector<Storage>& storage) {
  std::vector<Interval> fixed;
  for (const Storage& s : storage)
    if (s.fixed) fixed.push_back({s.address, s.address + s.length});
  std::sort(fixed.begin(), fixed.end(), [](Interval a, Interval b) { return a.begin < b.begin; });
  std::vector<Interval> merged;
  for (const Interval& i : fixed) {
    if (!merged.empty() && i.begin <= merged.back().end)
      merged.back().end = std::max(merged.back().end, i.end);
    else
      merged.push_back(i);
  }
  return merged;
}

// Cells at fixed addresses stay there and may overlap; every other cell goes,
// in the order of the source, to the lowest addresses after the one placed
// before it that no fixed cell takes.
void place(std::vector<Storage>& storage, Diagnostics& diagnostics) {
  for (Storage& s : storage) {
    if (!s.fixed || (s.address >= 0 && s.address + s.length <= kCells)) continue;
    diagnostics.error(
        s.at, describe(s) + " at " + std::to_string(s.address) + " does not fit in memory (" + memory_span() + ")");
    s.fixed = false;
    s.length = 0;  // placed nowhere; its uses are not judged again
  }
  const std::vector<Interval> fixed = fixed_cells(storage);
  std::size_t next_fixed = 0;
  std::int64_t cursor = 0;
  for (Storage& s : storage) {
    if (s.fixed || s.length == 0) continue;
    std::int64_t address = cursor;
    while (next_fixed < fixed.size() && fixed[next_fixed].begin < address + s.length) {
      address = std::max(address, fixed[next_fixed].end);
      ++next_fixed;
    }
    if (address + s.length > kCells) {
      diagnostics.error(
          s.at, describe(s) + " does not fit in memory (" + memory_span() + ") after the cells placed before it");
      continue;
    }
    s.address = address;
    cursor = address + s.length;
  }
}

// What a value names, net of its terms: a label when its labels add up to
// one and its cells to none, a cell or an array the other way round.
class NameTally {
 public:
  void add(const NameUse& use, SymbolKind kind) {
    if (kind == SymbolKind::Constant) return;
    const bool label = kind == SymbolKind::Label;
    (label ? labels_ : storage_) += use.negative ? -1 : 1;
    if (use.negative) return;
    if (label) {
      label_ = &use;
    } else {
      cell_ = &use;
      cell_kind_ = kind == SymbolKind::Cell ? NameKind::Cell : NameKind::Array;
    }
  }
  OperandName result() const {
    if (labels_ == 1 && storage_ == 0) return {NameKind::Label, label_->name, label_->at};
    if (storage_ == 1 && labels_ == 0) return {cell_kind_, cell_->name, cell_->at};
    return {};
  }

 private:
  int labels_ = 0;
  int storage_ = 0;
  const NameUse* label_ = nullptr;
  const NameUse* cell_ = nullptr;
  NameKind cell_kind_ = NameKind::None;
};

class Resolver {
 public:
  Resolver(const Draft& draft, const SymbolTable& symbols, const std::vector<Storage>& storage,
           std::int64_t first_code_number, Diagnostics& diagnostics)
      : draft_(draft),
        symbols_(symbols),
        storage_(storage),
        first_code_number_(first_code_number),
        diagnostics_(diagnostics) {}

  // The value; and what it names, into `named` where one is given.
  std::int32_t operator()(const Value& v, std::int64_t own_number, OperandName* named = nullptr) {
    const std::int64_t extra = v.plus_own_number ? own_number : 0;
    NameTally tally;
    const std::int32_t value = sum_of(
                                   v, extra, draft_.name_uses, OnNameWithoutValue::Stop,
                                   [&](const NameUse& use) { return value_of(use, tally); }, diagnostics_)
                                   .value_or(0);
    if (named != nullptr && v.name_count != 0) *named = tally.result();
    return value;
  }

 private:
  std::optional<std::int64_t> value_of(const NameUse& use, NameTally& tally) const {
    const auto found = symbols_.find(use.name);
    if (found == symbols_.end()) {
      diagnostics_.error(use.at, "unknown name " + quoted(use.name));
      return std::nullopt;
    }
    const Symbol& s = found->second;
    tally.add(use, s.kind);
    switch (s.kind) {
      case SymbolKind::Label:
        return first_code_number_ + s.code_index;
      case SymbolKind::Cell:
      case SymbolKind::Array:
        return storage_[s.storage].address;
      case SymbolKind::Constant:
        break;
    }
    return s.constant;
  }

  const Draft& draft_;
  const SymbolTable& symbols_;
  const std::vector<Storage>& storage_;
  std::int64_t first_code_number_;
  Diagnostics& diagnostics_;
};

}  // namespace

std::string memory_span() { return "0 to " + std::to_string(kLastAddress); }

Assembly lay_out(Draft draft, const SymbolTable& symbols, Diagnostics& diagnostics) {
  Assembly assembly;
  place(draft.storage, diagnostics);

  const auto stores = static_cast<std::int64_t>(draft.initialisers.size());
  Resolver resolve(draft, symbols, draft.storage, stores + 1, diagnostics);
  std::vector<PlacedInstruction>& program = assembly.program;
  program.reserve(draft.initialisers.size() + draft.code.size());
  for (const Initialiser& i : draft.initialisers) {
    const Storage& s = draft.storage[i.storage];
    PlacedInstruction& p = program.emplace_back();
    p.instruction =
        Instruction{Assign, {{Direct, static_cast<std::int32_t>(s.address + i.offset)}, {Immediate, 0}, {}}};
    p.instruction.operand[1].value = resolve(i.value, static_cast<std::int64_t>(program.size()));
    p.at = p.operand_at[0] = p.operand_at[1] = p.operand_at[2] = i.value.at;
  }
  for (const DraftInstruction& d : draft.code) {
    PlacedInstruction& p = program.emplace_back();
    p.instruction.opcode = d.opcode;
    p.at = d.at;
    const auto number = static_cast<std::int64_t>(program.size());
    for (int slot = 0; slot < 3; ++slot) {
      p.instruction.operand[slot] = {d.mode[slot], resolve(d.value[slot], number, &p.named[slot])};
      p.operand_at[slot] = d.operand_at[slot];
    }
  }
  for (Label& label : draft.labels) label.code_index += static_cast<std::uint32_t>(stores);
  assembly.labels = std::move(draft.labels);
  assembly.storage = std::move(draft.storage);
  return assembly;
}
