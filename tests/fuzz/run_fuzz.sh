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
# The checked-in inputs first, one target after another: they take seconds.
for entry in "${targets[@]}"; do
  read -r name binary corpus <<<"$entry"
  echo "== $name: checked-in inputs"
  "$binary" -runs=0 -timeout=10 "$corpus"
done

# Then the fuzzing, the targets side by side (one processor each, as many at
# a time as there are processors), so that the stage takes about SECONDS
# where the processors allow, whatever the number of targets.
fuzz_target() {
  local name=$1 binary=$2 corpus=$3
  mkdir -p "$work/$name"
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1
}
processors=$(getconf _NPROCESSORS_ONLN)
declare -A pid_of
for entry in "${targets[@]}"; do
  read -r name binary corpus <<<"$entry"
  while [ "$(jobs -rp | wc -l)" -ge "$processors" ]; do wait -n || true; done
  echo "== $name: fuzzing for $seconds s"
  fuzz_target "$name" "$binary" "$corpus" &
  pid_of[$name]=$!
done
failed=()
for entry in "${targets[@]}"; do
  read -r name _ <<<"$entry"
  status=0
  wait "${pid_of[$name]}" || status=$?
  echo "== $name: fuzzed"
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*Test unit written)' "$work/$name.log" || true
  if [ "$status" != 0 ]; then
    tail -n 40 "$work/$name.log" >&2
    echo "FAIL: $name fuzzing failed (exit $status); its log and input are kept in $work" >&2
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" != 0 ]; then
  trap - EXIT
  exit 1
fi
