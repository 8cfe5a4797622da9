// The assembler on arbitrary source text, against the kit's real parser:
// - the same source assembles the same way every time;
// - what it accepts assembles to a text that the parser accepts, with one
//   line and one map record per instruction, and that assembles to itself;
// - every text that the parser accepts as a program, the assembler accepts
//   too, and both give the same instructions;
// - what it refuses leaves no output and at least one error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assembler.h"
#include "machine_parse.h"

namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(bytes), size);
  const AssemblyResult first = assemble("fuzz.asm", source);
  const AssemblyResult again = assemble("fuzz.asm", source);
  if (first.ok != again.ok || first.machine_text != again.machine_text || first.map_text != again.map_text ||
      first.diagnostics != again.diagnostics)
    std::abort();
  // The linter reports the errors of assembly instead of its warnings.
  const LintResult linted = lint("fuzz.asm", source);
  if (!first.ok && (linted.clean || linted.diagnostics != first.diagnostics)) std::abort();
  if (first.ok && !first.diagnostics.empty()) std::abort();

  std::vector<Instruction> as_machine_text;
  const bool parsed = parse_with_machine(source, as_machine_text);
  if (!first.ok) {
    if (parsed || !first.machine_text.empty() || !first.map_text.empty() ||
        first.diagnostics.find(": error: ") == std::string::npos)
      std::abort();
    return 0;
  }
  std::vector<Instruction> assembled;
  if (!parse_with_machine(first.machine_text, assembled)) std::abort();
  if (parsed && !same_program(as_machine_text, assembled)) std::abort();
  if (count(first.machine_text, "\n") != assembled.size() || count(first.map_text, "\ni\t") != assembled.size())
    std::abort();
  if (assemble("fuzz.txt", first.machine_text).machine_text != first.machine_text) std::abort();
  return 0;
}
