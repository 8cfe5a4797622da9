#include "assembler.h"

#include "assembly.h"

namespace {

// Assembles into `assembly`; false when there were errors.
bool build(std::string_view source, Diagnostics& diagnostics, Assembly& assembly) {
  SymbolTable symbols;
  Draft draft = parse_source(source, symbols, diagnostics);
  if (diagnostics.full()) return false;
  assembly = lay_out(std::move(draft), symbols, diagnostics);
  return diagnostics.errors() == 0;
}

}  // namespace

AssemblyResult assemble(const std::string& file_name, std::string_view source) {
  Diagnostics diagnostics(file_name, source);
  Assembly assembly;
  if (!build(source, diagnostics, assembly)) return AssemblyResult{false, {}, {}, diagnostics.text()};
  return AssemblyResult{true, machine_text(assembly), map_text(file_name, assembly), diagnostics.text()};
}

LintResult lint(const std::string& file_name, std::string_view source) {
  Diagnostics diagnostics(file_name, source);
  Assembly assembly;
  if (build(source, diagnostics, assembly)) lint_program(assembly, diagnostics);
  return LintResult{diagnostics.empty(), diagnostics.text()};
}
