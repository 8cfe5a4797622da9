#!/usr/bin/env bash
# The tracer against the yardstick interpreter core, side by side on the
# yardstick's programs (arith, indirect, jumps, div; about 10,000,000 steps
# each): untraced, as a ratio of time per step; traced to a file, in steps
# per second.
#
#   bench/tracer.sh [BUILD_DIR]
#
# BUILD_DIR/tracer/trace is timed as built (default: the Release tree build/
# of the repository). The yardstick is compiled from YARDSTICK (default
# ../shared/yardstick beside the repository); where it is absent the
# benchmark is skipped with a message.
#
# Untraced, each program runs as `trace --scorer NAME.prog NAME.out` and as
# `interp_fast NAME.prog NAME.out`, the two in turn, RUNS times (default 9);
# the ratio is the median of the run-by-run ratios. Traced, it runs
# TRACE_RUNS times (default 3) as `trace --trace --scorer ...` with standard
# error to a file under TRACE_DIR (default /var/tmp; about 600 MB a run,
# removed after each). Pin the whole script to one processor (taskset -c N).
# CALLGRIND=0 skips the instruction counts.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
yardstick=${YARDSTICK:-$repo/../shared/yardstick}
runs=${RUNS:-9}
trace_runs=${TRACE_RUNS:-3}
trace=$build/tracer/trace

source "$here/yardstick.sh"
yardstick_present "$yardstick" "tracer benchmark" || exit 0
[[ -x $trace ]] || { echo "no trace at $trace" >&2; exit 1; }
use_callgrind=$(callgrind_wanted "${CALLGRIND:-1}")

tmp=$(mktemp -d /tmp/tracer-bench.XXXXXX)
trace_file=$(mktemp "${TRACE_DIR:-/var/tmp}/tracer-bench-trace.XXXXXX")
trap 'rm -rf "$tmp" "$trace_file"' EXIT
yardstick_setup "$yardstick"
untraced() { "$trace" --scorer "$tmp/$1.prog" "$tmp/$1.out" >/dev/null 2>"$tmp/summary.txt" || true; }
traced() { "$trace" --trace --scorer "$tmp/$1.prog" "$tmp/$1.out" >/dev/null 2>"$trace_file" || true; }

failures=0
printf '%-9s %9s %13s %12s %7s %9s %9s %14s %9s\n' program steps "trace ns/step" "yard ns/step" ratio \
  "trace Ir" "yard Ir" "traced steps/s" "trace MB"
for p in "${yardstick_programs[@]}"; do
  steps=$(cat "$tmp/$p.steps")
  # The tracer must agree with the generator and the yardstick: the step
  # count and every "ok".
  untraced "$p"
  yard "$p"
  oks=$(grep -o 'ok=[0-9]*' "$tmp/yard.txt" || true)
  if ! grep -q "^halt steps=$steps " "$tmp/yard.txt" || ! grep -qx "steps: $steps of 10000000" "$tmp/summary.txt" ||
     ! grep -qx "ok lines: ${oks#ok=}" "$tmp/summary.txt"; then
    echo "$p: trace '$(tr '\n' ' ' <"$tmp/summary.txt")', yardstick '$(cat "$tmp/yard.txt")', expected $steps steps" >&2
    failures=$((failures + 1))
  fi
  : >"$tmp/trace_us"; : >"$tmp/yard_us"; : >"$tmp/ratios"; : >"$tmp/traced_us"
  for ((i = 0; i < runs; i++)); do
    k=$(timed untraced "$p")
    y=$(timed yard "$p")
    echo "$k" >>"$tmp/trace_us"
    echo "$y" >>"$tmp/yard_us"
    awk -v k="$k" -v y="$y" 'BEGIN { print k / y }' >>"$tmp/ratios"
  done
  for ((i = 0; i < trace_runs; i++)); do
    timed traced "$p" >>"$tmp/traced_us"
  done
  # A line per step, then the summary.
  lines=$(grep -c '^step ' "$trace_file" || true)
  if [[ $lines != "$steps" ]]; then
    echo "$p: $lines trace lines for $steps steps" >&2
    failures=$((failures + 1))
  fi
  trace_mb=$(wc -c <"$trace_file" | awk '{ printf "%.0f", $1 / 1e6 }')
  : >"$trace_file"
  trace_ns=$(median <"$tmp/trace_us" | awk -v s="$steps" '{ printf "%.2f", $1 * 1000 / s }')
  yard_ns=$(median <"$tmp/yard_us" | awk -v s="$steps" '{ printf "%.2f", $1 * 1000 / s }')
  ratio=$(median <"$tmp/ratios" | awk '{ printf "%.2f", $1 }')
  per_second=$(median <"$tmp/traced_us" | awk -v s="$steps" '{ printf "%.2e", s / ($1 / 1e6) }')
  trace_ir=- yard_ir=-
  if [[ $use_callgrind == 1 ]]; then
    trace_ir=$(callgrind_ir "$trace" --scorer "$tmp/$p.prog" "$tmp/$p.out" | awk -v s="$steps" '{ printf "%.2f", $1 / s }')
    yard_ir=$(callgrind_ir "$tmp/interp_fast" "$tmp/$p.prog" "$tmp/$p.out" | awk -v s="$steps" '{ printf "%.2f", $1 / s }')
  fi
  printf '%-9s %9d %13s %12s %7s %9s %9s %14s %9s\n' "$p" "$steps" "$trace_ns" "$yard_ns" "$ratio" "$trace_ir" \
    "$yard_ir" "$per_second" "$trace_mb"
done
echo "ns/step: median of $runs whole-process runs; ratio: median of the $runs run-by-run trace/yardstick ratios"
echo "(target: at most 5); traced steps/s: steps / median of $trace_runs runs with the trace written to a file;"
echo "Ir/step: callgrind instructions of the whole untraced process / steps"
[[ $failures -eq 0 ]] || { echo "$failures program(s) disagree" >&2; exit 1; }
