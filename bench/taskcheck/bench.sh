#!/usr/bin/env bash
# Times taskcheck as a setter runs it, pinned to one processor, against the
# same work done by hand with one scorer process per check:
#  - checking a task folder of 20 scorer checks (taskcheck -j 1), against 20
#    scorer processes started from this shell, each with its own record;
#  - the search's 1000 mutants of examples/primes (taskcheck --search -j 1),
#    against scorer started on 1000 outputs of the same kind.
# Medians of RUNS runs, the two alternated run by run.
#
#   bench/taskcheck/bench.sh BUILD_DIR [CPU]
#
# Environment: RUNS=7 timed runs each; CALLGRIND=1 (0 skips valgrind) counts
# the instructions of the search, its workers included, which repeat where
# seconds on a busy machine do not.
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
cpu=${2:-0}
runs=${RUNS:-7}
use_callgrind=${CALLGRIND:-1}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
taskcheck=$build/taskcheck/taskcheck
scorer=$build/scorer/scorer
tmp=$(mktemp -d /var/tmp/taskcheck-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp

# A folder of 20 checks: the squares task, its five outputs each judged four
# times over.
task=$tmp/squares
cp -r "$source_dir/examples/squares" "$task"
awk '/^== / { n++ } n && n <= 5' "$task/expected.txt" >"$tmp/five"
for _ in 1 2 3 4; do cat "$tmp/five"; done >"$task/expected.txt"
checks=$(grep -c '^== ' "$task/expected.txt")
[[ $checks == 20 ]] || { echo "the folder holds $checks checks, not 20" >&2; exit 1; }
"$taskcheck" --program "scorer=$scorer" "$task" >"$tmp/report" || { cat "$tmp/report" >&2; exit 1; }

# 1000 outputs for scorer by hand: right.out of primes with one number changed.
primes=$source_dir/examples/primes
mkdir "$tmp/outputs"
for ((k = 0; k < 1000; ++k)); do
  awk -v k=$k 'NR == 1 + k % 10 { print $1 + 1 + int(k / 10); next } { print }' "$primes/right.out" \
    >"$tmp/outputs/$k.out"
done

by_hand_checks() {
  local out
  while read -r out; do EVAL_RECORD=$tmp/record "$scorer" program.txt "$out" answer.txt || true; done \
    < <(awk '/^== / { print $4 }' "$task/expected.txt")
}
by_hand_outputs() {
  local k
  for ((k = 0; k < 1000; ++k)); do EVAL_RECORD=$tmp/record "$scorer" "$primes/program.txt" "$tmp/outputs/$k.out" x || true; done
}
check_folder() { "$taskcheck" -j 1 --program "scorer=$scorer" "$task"; }
search_primes() { "$taskcheck" --search -j 1 --count 1000 "$primes"; }

# Milliseconds of one call, pinned to the processor.
time_ms() {
  local start=$EPOCHREALTIME
  (cd "$task" && taskset -c "$cpu" bash -c "$(declare -f "$1"); $(declare -p tmp task primes scorer taskcheck); $1" \
    >/dev/null 2>&1 </dev/null) || true
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

mutants=$(search_primes | sed -n 's/.*: \([0-9]*\) mutants of .*/\1/p')
[[ $mutants == 1000 ]] || { echo "the search judged $mutants mutants, not 1000" >&2; exit 1; }
for f in check_folder by_hand_checks search_primes by_hand_outputs; do time_ms $f >/dev/null; done  # warm-up
for f in check_folder by_hand_checks search_primes by_hand_outputs; do : >"$tmp/$f.ms"; done
for ((i = 0; i < runs; ++i)); do
  for f in check_folder by_hand_checks search_primes by_hand_outputs; do time_ms $f >>"$tmp/$f.ms"; done
done
c=$(median <"$tmp/check_folder.ms") hc=$(median <"$tmp/by_hand_checks.ms")
s=$(median <"$tmp/search_primes.ms") hs=$(median <"$tmp/by_hand_outputs.ms")
printf 'pinned to processor %s, medians of %d runs\n' "$cpu" "$runs"
printf 'taskcheck -j 1 on a folder of %d checks: %s ms; %d scorer processes by hand: %s ms; ratio %.2f\n' \
  "$checks" "$c" "$checks" "$hc" "$(awk -v a="$c" -v b="$hc" 'BEGIN { print a / b }')"
printf 'taskcheck --search -j 1, %d mutants of primes/right.out: %s ms; scorer on 1000 outputs by hand: %s ms; ratio %.3f\n' \
  "$mutants" "$s" "$hs" "$(awk -v a="$s" -v b="$hs" 'BEGIN { print a / b }')"

if [[ $use_callgrind == 1 ]] && command -v valgrind >/dev/null; then
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$tmp/cg.%p" \
    "$taskcheck" --search -j 1 --count 1000 "$primes" >/dev/null 2>"$tmp/cg.err" || true
  ir=$(awk '/^summary:/ { sum += $2 } END { print sum }' "$tmp"/cg.*[0-9])
  printf 'callgrind Ir of the search (taskcheck and its worker): %s; per mutant: %d\n' "$ir" "$((ir / mutants))"
fi
