#!/usr/bin/env bash
# Times `assemble` on a source of 10000 instructions (labels, named cells and
# arrays, expressions, strings, calls, comments), as a whole process, against
# the kit's own parser reading the machine text it makes (`run` on it: the
# first instruction halts, so the run is the parse). Medians of RUNS runs,
# both pinned to one processor, interleaved.
#
#   bench/assembler/bench.sh BUILD_DIR [CPU]
#
# Environment: RUNS=11 timed runs each; CALLGRIND=1 (0 skips valgrind).
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
cpu=${2:-0}
runs=${RUNS:-11}
use_callgrind=${CALLGRIND:-1}
assemble=$build/assembler/assemble
run=$build/run/run
tmp=$(mktemp -d /var/tmp/assemble-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# 8 initial values, a halt, 999 blocks of 10 instructions and a return: 10000.
awk 'BEGIN {
  print "; generated: 10000 instructions"
  print ".const STEP 3"
  print ".array table = 1 2 3 4 5 6 7"
  print ".cell p = table"
  for (c = 0; c < 50; ++c) print ".cell c" c
  print ".cell t"
  print ".cell back"
  print "    if @ 1 @ -1                ; halts at once: the benchmark times assembly"
  for (k = 0; k < 999; ++k) {
    printf "block_%d:\n", k
    printf "    geti $ c%d                 ; read the next number\n", k % 50
    printf "    + $ c%d @ STEP+%d $ t\n", k % 50, k % 7
    print  "    == $ t # p $ t"
    printf "    if $ t @ block_%d\n", k + 1
    print  "    print \"ok\\n\""
    print  "    call @ sub $ back"
    printf "    jmp @ block_%d\n", k + 1
  }
  print "block_999:"
  print "sub: ret $ back"
}' >"$tmp/source.asm"

"$assemble" -o "$tmp/program.txt" "$tmp/source.asm"
lines=$(wc -l <"$tmp/program.txt")
[[ $lines == 10000 ]] || { echo "the source assembles to $lines instructions, not 10000" >&2; exit 1; }
"$run" "$tmp/program.txt" </dev/null || { echo "run did not halt on the program" >&2; exit 1; }

# Milliseconds of one run of the command, pinned to the processor where
# taskset (Linux) is there.
pin=(taskset -c "$cpu")
command -v taskset >/dev/null || { pin=(); echo "runs not pinned: no taskset on this system"; }
time_ms() {
  local start=$EPOCHREALTIME
  "${pin[@]}" "$@" >/dev/null 2>&1 </dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

time_ms "$assemble" -o /dev/null "$tmp/source.asm" >/dev/null  # warm-up
time_ms "$run" "$tmp/program.txt" >/dev/null
: >"$tmp/a" ; : >"$tmp/r" ; : >"$tmp/t"
for ((i = 0; i < runs; ++i)); do
  time_ms "$assemble" -o /dev/null "$tmp/source.asm" >>"$tmp/a"
  time_ms "$run" "$tmp/program.txt" >>"$tmp/r"
  time_ms /bin/true >>"$tmp/t"
done
a=$(median <"$tmp/a") r=$(median <"$tmp/r") t=$(median <"$tmp/t")
printf 'source: %d bytes, %d instructions; machine text: %d bytes\n' \
  "$(wc -c <"$tmp/source.asm")" "$lines" "$(wc -c <"$tmp/program.txt")"
printf 'assemble (whole process), median of %d: %s ms\n' "$runs" "$a"
printf 'run parsing the machine text (whole process), median of %d: %s ms\n' "$runs" "$r"
printf 'start-up of a process (/bin/true, the same way), median of %d: %s ms\n' "$runs" "$t"
awk -v a="$a" -v r="$r" -v t="$t" 'BEGIN {
  printf "ratio assemble / parse: %.2f; without start-up: %.2f ms / %.2f ms = %.2f\n", a / r, a - t, r - t, (a - t) / (r - t)
}'

if [[ $use_callgrind == 1 ]] && command -v valgrind >/dev/null; then
  ir() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$@" >/dev/null 2>"$tmp/cg.err" </dev/null || true
    awk '/^summary:/ { print $2 }' "$tmp/cg.out"
  }
  ia=$(ir "$assemble" -o /dev/null "$tmp/source.asm")
  irun=$(ir "$run" "$tmp/program.txt")
  printf 'callgrind Ir (whole process): assemble %s, run %s; per instruction of the program: %d, %d\n' \
    "$ia" "$irun" "$((ia / 10000))" "$((irun / 10000))"
fi
