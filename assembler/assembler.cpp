/*
 * Takes a source through parsing and layout, then either to machine text and a map or to the
 * linter. Both ways share build, which gathers every step's findings in one Diagnostics. Text, map
 * or lint warnings are made only from an assembly that build finished without errors.
 */
#include "assembler.h"

#include "assembly.h"
#include "content_hash.h"

namespace {

// Assembles into `assembly`; false when there were errors.
bool build(std::string_view source, Diagnostics& diagnostics, Assembly& assembly) {
  SymbolTable symbols;
  Draft draft = parse_source(source, symbols, diagnostics);
  // Other parse errors do not stop here: layout still runs, so its errors are reported in the same
  // run.
  if (diagnostics.full() || draft.cut_short) return false;
  assembly = lay_out(std::move(draft), symbols, diagnostics);
  // Counts the errors of both steps; warnings alone do not fail the build.
  return diagnostics.errors() == 0;
}

}  // namespace

AssemblyResult assemble(const std::string& file_name, std::string_view source) {
  return assemble(file_name, source, true);
}

AssemblyResult assemble(const std::string& file_name, std::string_view source, bool with_map) {
  Diagnostics diagnostics(file_name, source);
  Assembly assembly;
  if (!build(source, diagnostics, assembly)) return AssemblyResult{false, {}, {}, {}, diagnostics.text()};
  AssemblyResult result{true, machine_text(assembly), {}, {}, diagnostics.text()};
  if (with_map) {
    result.map = source_map_of(file_name, assembly);
    result.map.source_hash = content_hash(source);
    result.map.program_hash = content_hash(result.machine_text);
    // Comes last, so that the text includes both hashes.
    result.map_text = map_text(result.map);
  }
  return result;
}

bool assemble_file(const std::string& path, bool with_map, AssembledFile& file, std::string& failure) {
  if (!read_whole_file(path, kSetterFileCap, file.source, failure)) return false;
  file.result = assemble(path, file.source, with_map);
  return true;
}

LintResult lint(const std::string& file_name, std::string_view source) {
  Diagnostics diagnostics(file_name, source);
  Assembly assembly;
  if (build(source, diagnostics, assembly)) lint_program(assembly, diagnostics);
  // A warning is enough to make this unclean, though assemble would still succeed.
  return LintResult{diagnostics.empty(), diagnostics.text()};
}
