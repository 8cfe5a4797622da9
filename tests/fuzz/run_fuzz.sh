#!/usr/bin/env bash
# Runs every fuzz target first on its checked-in inputs (seeds and the inputs
# of faults found and fixed), then fuzzes it for a bounded time. Any crash,
# difference from a model or timeout fails.
#   tests/fuzz/run_fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d /var/tmp/kit-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT

# target, its binary, its checked-in corpus
targets=(
  "parser $build/tests/fuzz/parser_fuzz $here/corpus/parser"
  "check $build/tests/fuzz/check_fuzz $here/corpus/check"
  "readers $build/tests/fuzz/readers_fuzz $here/corpus/readers"
  "comparators $build/tests/fuzz/comparator_fuzz $here/corpus/comparators"
  "assembler $build/tests/fuzz/assembler_fuzz $here/corpus/assembler"
  "step_loop $build/tests/fuzz/step_loop_fuzz $here/corpus/step_loop"
  "trace $build/tests/fuzz/trace_fuzz $here/corpus/check"
)
for entry in "${targets[@]}"; do
  read -r name binary corpus <<<"$entry"
  echo "== $name: checked-in inputs"
  "$binary" -runs=0 -timeout=10 "$corpus"
  echo "== $name: fuzzing for $seconds s"
  mkdir -p "$work/$name"
  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*Test unit written)' "$work/$name.log" || true
  if [ "$status" != 0 ]; then
    tail -n 40 "$work/$name.log" >&2
    echo "FAIL: $name fuzzing failed (exit $status); its log and input are kept in $work" >&2
    trap - EXIT
    exit 1
  fi
done
