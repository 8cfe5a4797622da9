#!/usr/bin/env bash
# The step loop against the yardstick interpreter core, side by side on the
# yardstick's own programs (arith, indirect, jumps, div; about 10,000,000
# steps each).
#
#   bench/interpreter.sh [BUILD_DIR]
#
# BUILD_DIR/scorer/scorer is timed as built (default: the Release tree build/
# of the repository). The yardstick is compiled from YARDSTICK (default
# ../shared/yardstick beside the repository); where it is absent the
# benchmark is skipped with a message.
#
# Each program runs as `scorer NAME.prog NAME.out NAME.out` and as
# `interp_fast NAME.prog NAME.out`, the two in turn, RUNS times (default 9);
# the ratio is the median of the run-by-run ratios. Pin the whole script to
# one processor (taskset -c N). CALLGRIND=0 skips the instruction counts.
#
# Every scorer run writes the fixed file /tmp/_eval.score: run nothing else
# that starts `scorer` at the same time.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
yardstick=${YARDSTICK:-$repo/../shared/yardstick}
runs=${RUNS:-9}
scorer=$build/scorer/scorer
eval_record=/tmp/_eval.score

source "$here/yardstick.sh"
yardstick_present "$yardstick" "interpreter baseline" || exit 0
[[ -x $scorer ]] || { echo "no scorer at $scorer" >&2; exit 1; }
use_callgrind=$(callgrind_wanted "${CALLGRIND:-1}")

tmp=$(mktemp -d /tmp/interpreter-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
yardstick_setup "$yardstick"
kit() { "$scorer" "$tmp/$1.prog" "$tmp/$1.out" "$tmp/$1.out" >/dev/null 2>&1 || true; }

failures=0
printf '%-9s %9s %12s %12s %9s %9s %9s\n' program steps "kit ns/step" "yard ns/step" ratio "kit Ir" "yard Ir"
for p in "${yardstick_programs[@]}"; do
  steps=$(cat "$tmp/$p.steps")
  # Both must agree with the generator: the step count and every check "ok".
  kit "$p"
  yard "$p"
  oks=$(grep -o 'ok=[0-9]*' "$tmp/yard.txt" || true)
  if ! grep -q "^halt steps=$steps " "$tmp/yard.txt" || ! grep -q "there are ${oks#ok=} lines \"ok\"" "$eval_record"; then
    echo "$p: kit '$(head -n 1 "$eval_record")', yardstick '$(cat "$tmp/yard.txt")', expected $steps steps" >&2
    failures=$((failures + 1))
  fi
  : >"$tmp/kit_us"; : >"$tmp/yard_us"; : >"$tmp/ratios"
  for ((i = 0; i < runs; i++)); do
    k=$(timed kit "$p")
    y=$(timed yard "$p")
    echo "$k" >>"$tmp/kit_us"
    echo "$y" >>"$tmp/yard_us"
    awk -v k="$k" -v y="$y" 'BEGIN { print k / y }' >>"$tmp/ratios"
  done
  kit_ns=$(median <"$tmp/kit_us" | awk -v s="$steps" '{ printf "%.2f", $1 * 1000 / s }')
  yard_ns=$(median <"$tmp/yard_us" | awk -v s="$steps" '{ printf "%.2f", $1 * 1000 / s }')
  ratio=$(median <"$tmp/ratios" | awk '{ printf "%.3f", $1 }')
  kit_ir=- yard_ir=-
  if [[ $use_callgrind == 1 ]]; then
    kit_ir=$(callgrind_ir "$scorer" "$tmp/$p.prog" "$tmp/$p.out" "$tmp/$p.out" | awk -v s="$steps" '{ printf "%.2f", $1 / s }')
    yard_ir=$(callgrind_ir "$tmp/interp_fast" "$tmp/$p.prog" "$tmp/$p.out" | awk -v s="$steps" '{ printf "%.2f", $1 / s }')
  fi
  printf '%-9s %9d %12s %12s %9s %9s %9s\n' "$p" "$steps" "$kit_ns" "$yard_ns" "$ratio" "$kit_ir" "$yard_ir"
done
echo "ns/step: median of $runs whole-process runs; ratio: median of the $runs run-by-run kit/yardstick ratios;"
echo "Ir/step: callgrind instructions of the whole process / steps"
[[ $failures -eq 0 ]] || { echo "$failures program(s) disagree" >&2; exit 1; }
