#!/usr/bin/env bash
# Every example program is made from an assembly source: for each X.asm under
# EXAMPLES_DIR, X.txt must be byte for byte what X.asm assembles to, and the
# linter must find nothing in X.asm, or, where X.lint is kept, report exactly
# X.lint (a deliberate mistake). Every program text of an example (program.txt
# and the programs of language/) must have its source.
#   check_sources.sh EXAMPLES_DIR ASSEMBLE
set -u
examples=$1
assemble=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

for source in "$examples"/*/*.asm; do
  [ -e "$source" ] || continue
  dir=$(dirname "$source") name=$(basename "$source" .asm)
  rel=${source#"$examples"/}
  # Run from the folder, so that diagnostics name the file as a setter types it.
  if ! (cd "$dir" && "$assemble" -o "$work/out" "$name.asm" 2>"$work/err"); then
    fail "$rel does not assemble:"; cat "$work/err"; continue
  fi
  if [ ! -f "$dir/$name.txt" ]; then
    fail "$rel has no program text $name.txt beside it"
  elif ! cmp -s "$work/out" "$dir/$name.txt"; then
    fail "$rel does not assemble to $name.txt:"; diff "$work/out" "$dir/$name.txt" | head -20
  else
    passed=$((passed + 1))
  fi
  (cd "$dir" && "$assemble" --lint "$name.asm" >/dev/null 2>"$work/lint")
  status=$?
  if [ -f "$dir/$name.lint" ]; then
    if [ "$status" != 1 ] || ! cmp -s "$work/lint" "$dir/$name.lint"; then
      fail "$rel: the linter (exit $status) does not report $name.lint:"; diff "$work/lint" "$dir/$name.lint"
    else
      passed=$((passed + 1))
    fi
  elif [ "$status" != 0 ]; then
    fail "$rel: the linter reports (exit $status):"; cat "$work/lint"
  fi
done

for program in "$examples"/*/program.txt "$examples"/language/*.txt; do
  [ -e "$program" ] || continue
  [ "$(basename "$program")" = expected.txt ] && continue
  [ -f "${program%.txt}.asm" ] || fail "${program#"$examples"/} has no source ${program%.txt}.asm"
done

echo "passed $passed, failed $failed"
[ "$failed" = 0 ]
