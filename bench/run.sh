#!/usr/bin/env bash
# Benchmarks of `scorer` and its interpreter; bench/README.md says what each
# one measures.
#
#   bench/run.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
#
# Without BUILD_DIR it configures and builds a Release tree in build-bench/ of
# the repository; with one it uses BUILD_DIR/scorer/scorer as it is. With a
# BASELINE_BUILD_DIR (another build, say of the commit before a change), the
# three reading benchmarks run on both scorers once more, side by side, and
# the report ends with the figures of both and their ratios.
#
# Environment:
#   RUNS=7            timed runs per benchmark (the median is reported)
#   STARTUP_RUNS=200  processes per start-up batch (7 batches, median batch)
#   CALLGRIND=1       0 skips the valgrind instruction counts
#   VERIFY=1          0 skips the step-count checks
#
# Every scorer run writes the fixed file /tmp/_eval.score, so nothing else that
# runs `scorer` (a test suite, another benchmark) may run at the same time.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
programs=$here/programs
runs=${RUNS:-7}
startup_runs=${STARTUP_RUNS:-200}
use_callgrind=${CALLGRIND:-1}
verify=${VERIFY:-1}
budget=10000000
eval_record=/tmp/_eval.score

if [[ $# -ge 1 ]]; then
  build=$(cd "$1" && pwd)
else
  build=$repo/build-bench
  cmake -S "$repo" -B "$build" -DKIT_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(getconf _NPROCESSORS_ONLN)" --target scorer >/dev/null
fi
scorer=$build/scorer/scorer
[[ -x $scorer ]] || { echo "no scorer at $scorer" >&2; exit 1; }
baseline=
if [[ $# -ge 2 ]]; then
  baseline=$(cd "$2" && pwd)/scorer/scorer
  [[ -x $baseline ]] || { echo "no scorer at $baseline" >&2; exit 1; }
fi
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install -y time)" >&2; exit 1; }
if [[ $use_callgrind == 1 ]] && ! command -v valgrind >/dev/null; then
  echo "valgrind not found: instruction counts skipped" >&2
  use_callgrind=0
fi

tmp=$(mktemp -d /tmp/scorer-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# ---------------------------------------------------------------- inputs ----
# Executed steps of each program, counted from its loop structure (see
# programs/STEPS.md); the checks below confirm every compute count exactly.
declare -A steps=(
  [a_arith]=10000000 [b_memory]=9995797 [c_jumps]=9999999 [d_divide]=10000000
  [e_geti]=9999934 [f_blanks]=31 [g_token]=1
)
declare -A output verdict
e_integers=3333300

: >"$tmp/empty.txt"
echo "generating contestant outputs in $tmp ..." >&2
# (e) 3,333,300 ten-digit integers (one in eight negative), one a line, then
# the sentinel -1.
awk -v n="$e_integers" 'BEGIN {
  x = 20240601
  for (i = 0; i < n; i++) {
    x = (x * 16807) % 2147483647
    v = 1000000000 + x % 1147483648
    if (i % 8 == 0) v = -v
    print v
  }
  print -1
}' >"$tmp/e_ints.txt"
# (f) 256 MiB of blanks: lines of 63 spaces.
{ yes '                                                               ' || true; } | head -c $((256 << 20)) >"$tmp/f_blanks.txt"
# (g) one token of 256 MiB digits.
head -c $((256 << 20)) /dev/zero | tr '\0' '1' >"$tmp/g_token.txt"

for p in a_arith b_memory c_jumps d_divide; do output[$p]=$tmp/empty.txt; verdict[$p]=ok; done
output[e_geti]=$tmp/e_ints.txt; verdict[e_geti]=ok
output[f_blanks]=$tmp/f_blanks.txt; verdict[f_blanks]=ok
output[g_token]=$tmp/g_token.txt; verdict[g_token]="wrong output format"

# The verdict word(s) of the eval record's message line.
verdict_of() { head -n 1 "$eval_record" | sed -E 's/^(ok|wrong answer|wrong output format|points|FAIL) .*/\1/'; }
message_of() { head -n 1 "$eval_record"; }

run_scorer() { "$scorer" "$1" "$2" "$tmp/empty.txt" >/dev/null 2>&1 || true; }

# ---------------------------------------------------------- step counts ----
# A program of N steps ends with its only halt, `if @ 1 @ -1`, which nothing
# jumps to. With 10,000,000 - N no-op instructions put before that halt it
# must still halt (N <= its count); with one more it must run out of budget
# ("Time Limit Exceeded"), so N is exact.
padded() { # program pad -> padded program on stdout
  head -n -1 "$1"
  if [[ $2 -gt 0 ]]; then { yes 'if @ 0 @ -1' || true; } | head -n "$2"; fi
  echo 'if @ 1 @ -1'
}
failures=0
if [[ $verify == 1 ]]; then
  for p in a_arith b_memory c_jumps d_divide e_geti; do
    pad=$((budget - steps[$p]))
    padded "$programs/$p.txt" "$pad" >"$tmp/pad.txt"
    run_scorer "$tmp/pad.txt" "${output[$p]}"
    fits=$(message_of)
    padded "$programs/$p.txt" $((pad + 1)) >"$tmp/pad.txt"
    run_scorer "$tmp/pad.txt" "${output[$p]}"
    over=$(message_of)
    if [[ $fits == "ok "* && $over == "wrong answer Time Limit Exceeded" ]]; then
      echo "steps $p = ${steps[$p]}: confirmed (+$pad no-ops halts, +$((pad + 1)) is TLE)" >&2
    else
      echo "steps $p = ${steps[$p]}: NOT confirmed: '$fits' / '$over'" >&2
      failures=$((failures + 1))
    fi
  done
fi

# --------------------------------------------------------------- helpers ----
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Median whole-process wall time of RUNS runs, in microseconds, after one
# warm-up run whose verdict is checked.
time_scorer() { # program output
  run_scorer "$1" "$2"
  local i t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(now_us)
    "$scorer" "$1" "$2" "$tmp/empty.txt" >/dev/null 2>&1 || true
    t1=$(now_us)
    echo $((t1 - t0))
  done | median
}

peak_rss_kib() { # program output
  /usr/bin/time -f '%M' -o "$tmp/rss" "$scorer" "$1" "$2" "$tmp/empty.txt" >/dev/null 2>&1 || true
  tail -n 1 "$tmp/rss"
}

callgrind_ir() { # program output
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" \
    "$scorer" "$1" "$2" "$tmp/empty.txt" >/dev/null 2>&1 || true
  awk '/^(summary|totals):/ { print $2; exit }' "$tmp/cg.out"
}

# Runs a helper above with another scorer binary in place of $scorer.
with_scorer() { # binary helper args...
  local scorer=$1
  shift
  "$@"
}

ratio_of() { # a b -> a / b, or "-" without a figure
  awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}

mark() { # value op limit -> "met" or "MISSED"
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = op == "<=" ? v <= l : v >= l; print ok ? "met" : "MISSED" }'
}

# ------------------------------------------------------------ benchmarks ----
declare -A wall ir rss
for p in a_arith b_memory c_jumps d_divide e_geti f_blanks g_token; do
  prog=$programs/$p.txt
  run_scorer "$prog" "${output[$p]}"
  got=$(verdict_of)
  if [[ $got != "${verdict[$p]}" ]]; then
    echo "$p: verdict '$(message_of)', expected '${verdict[$p]}'" >&2
    failures=$((failures + 1))
  fi
  echo "timing $p ..." >&2
  wall[$p]=$(time_scorer "$prog" "${output[$p]}")
  rss[$p]=$(peak_rss_kib "$prog" "${output[$p]}")
  if [[ $use_callgrind == 1 ]]; then
    echo "callgrind $p ..." >&2
    ir[$p]=$(callgrind_ir "$prog" "${output[$p]}")
  else
    ir[$p]=
  fi
done

# The smallest check timed like the others: what every benchmark pays before
# its first step; and `cat` of each reading benchmark's file as the baseline
# of this machine's page-cache read speed.
tiny_wall=$(time_scorer "$programs/f_blanks.txt" "$tmp/empty.txt")
declare -A cat_wall
time_cat() {
  local i t0 t1
  cat "$1" >/dev/null
  for ((i = 0; i < runs; i++)); do
    t0=$(now_us); cat "$1" >/dev/null; t1=$(now_us); echo $((t1 - t0))
  done | median
}
for p in e_geti f_blanks g_token; do cat_wall[$p]=$(time_cat "${output[$p]}"); done

# Start-up: batches of STARTUP_RUNS processes of `scorer` on the smallest check
# (f_blanks.txt on an empty output: ten "ok" lines, verdict ok) and of
# /bin/true, interleaved; median per-process time of 7 batches each.
echo "timing start-up ..." >&2
startup_batch() { # command...
  local i t0 t1
  t0=$(now_us)
  for ((i = 0; i < startup_runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  t1=$(now_us)
  awk -v d=$((t1 - t0)) -v n="$startup_runs" 'BEGIN { printf "%.1f\n", d / n }'
}
run_scorer "$programs/f_blanks.txt" "$tmp/empty.txt"
tiny_verdict=$(verdict_of)
: >"$tmp/su_scorer"; : >"$tmp/su_true"
for ((b = 0; b < 7; b++)); do
  startup_batch "$scorer" "$programs/f_blanks.txt" "$tmp/empty.txt" "$tmp/empty.txt" >>"$tmp/su_scorer"
  startup_batch /bin/true "$programs/f_blanks.txt" "$tmp/empty.txt" "$tmp/empty.txt" >>"$tmp/su_true"
done
su_scorer=$(median <"$tmp/su_scorer")
su_true=$(median <"$tmp/su_true")
rss_tiny=$(peak_rss_kib "$programs/f_blanks.txt" "$tmp/empty.txt")

# ---------------------------------------------------------------- report ----
echo
echo "scorer: $scorer"
echo "machine: $(getconf _NPROCESSORS_ONLN) cpu, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null)," \
  "THP $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo '?')"
echo "wall = median of $runs runs, whole process, files in the page cache"
echo
echo "net = (wall - wall of the tiny check, $(awk -v w="$tiny_wall" 'BEGIN { print w / 1000 }') ms) / steps"
printf '%-10s %10s %9s %8s %-10s %8s %8s %-10s\n' bench steps "wall ms" "ns/step" "(1.5-3)" "net ns" "Ir/step" "(<= 16)"
for p in a_arith b_memory c_jumps d_divide e_geti; do
  ns=$(awk -v w="${wall[$p]}" -v s="${steps[$p]}" 'BEGIN { printf "%.2f", w * 1000 / s }')
  ns_mark=$(mark "$ns" "<=" 3)
  if [[ -n ${ir[$p]} ]]; then
    ips=$(awk -v i="${ir[$p]}" -v s="${steps[$p]}" 'BEGIN { printf "%.2f", i / s }')
    ir_mark=$(mark "$ips" "<=" 16)
  else
    ips=-; ir_mark=
  fi
  [[ $p == b_memory || $p == e_geti ]] && ns_mark="(info)" && ir_mark="(info)${ir_mark:+ $ir_mark}"
  net=$(awk -v w="${wall[$p]}" -v t="$tiny_wall" -v s="${steps[$p]}" 'BEGIN { printf "%.2f", (w - t) * 1000 / s }')
  printf '%-10s %10d %9.1f %8s %-10s %8s %8s %-10s\n' "$p" "${steps[$p]}" "$(awk -v w="${wall[$p]}" 'BEGIN { print w / 1000 }')" \
    "$ns" "$ns_mark" "$net" "$ips" "$ir_mark"
done
echo
printf '%-10s %11s %9s %9s %-16s %9s %11s\n' bench bytes "wall ms" "MB/s" target "Ir/byte" "cat MB/s"
for p in e_geti f_blanks g_token; do
  bytes=$(($(wc -c <"${output[$p]}")))
  mbs=$(awk -v b="$bytes" -v w="${wall[$p]}" 'BEGIN { printf "%.0f", b / w }')
  case $p in
    e_geti) target=500 ;;
    f_blanks) target=1500 ;;
    g_token) target=1000 ;;
  esac
  ipb=-
  [[ -n ${ir[$p]} ]] && ipb=$(awk -v i="${ir[$p]}" -v b="$bytes" 'BEGIN { printf "%.3f", i / b }')
  cat_mbs=$(awk -v b="$bytes" -v w="${cat_wall[$p]}" 'BEGIN { printf "%.0f", b / w }')
  printf '%-10s %11d %9.1f %9s %-16s %9s %11s\n' "$p" "$bytes" "$(awk -v w="${wall[$p]}" 'BEGIN { print w / 1000 }')" \
    "$mbs" ">= $target $(mark "$mbs" ">=" "$target")" "$ipb" "$cat_mbs"
done
echo
ratio=$(awk -v s="$su_scorer" -v t="$su_true" 'BEGIN { printf "%.2f", s / t }')
echo "start-up (median of 7 batches of $startup_runs processes; tiny check, verdict '$tiny_verdict'):"
printf '  scorer %s us, /bin/true %s us, ratio %s (<= 1.5 %s)\n' "$su_scorer" "$su_true" "$ratio" "$(mark "$ratio" "<=" 1.5)"
echo
echo "peak RSS (/usr/bin/time maximum resident set size; target < 48 MiB):"
for p in a_arith b_memory c_jumps d_divide e_geti f_blanks g_token; do
  mib=$(awk -v k="${rss[$p]}" 'BEGIN { printf "%.1f", k / 1024 }')
  printf '  %-10s %6s MiB  %s\n' "$p" "$mib" "$(awk -v m="$mib" 'BEGIN { print m < 48 ? "met" : "MISSED" }')"
done
mib=$(awk -v k="$rss_tiny" 'BEGIN { printf "%.1f", k / 1024 }')
printf '  %-10s %6s MiB  %s\n' "tiny" "$mib" "$(awk -v m="$mib" 'BEGIN { print m < 48 ? "met" : "MISSED" }')"

if [[ -n $baseline ]]; then
  echo
  echo "readers beside the baseline $baseline, timed one after the other in this run"
  echo "(after = this build over the baseline: MB/s, Ir/byte, peak RSS):"
  printf '%-10s %9s %9s %6s %9s %9s %6s %9s %9s %6s\n' bench MB/s base_MB/s after Ir/byte base_Ir after \
    RSS_KiB base_KiB after
  for p in e_geti f_blanks g_token; do
    bytes=$(($(wc -c <"${output[$p]}")))
    declare -A side_mbs=() side_ipb=() side_rss=()
    for binary in "$scorer" "$baseline"; do
      side_mbs[$binary]=$(awk -v b="$bytes" -v w="$(with_scorer "$binary" time_scorer "$programs/$p.txt" "${output[$p]}")" \
        'BEGIN { printf "%.0f", b / w }')
      side_rss[$binary]=$(with_scorer "$binary" peak_rss_kib "$programs/$p.txt" "${output[$p]}")
      side_ipb[$binary]=-
      if [[ $use_callgrind == 1 ]]; then
        side_ipb[$binary]=$(awk -v i="$(with_scorer "$binary" callgrind_ir "$programs/$p.txt" "${output[$p]}")" \
          -v b="$bytes" 'BEGIN { printf "%.3f", i / b }')
      fi
    done
    printf '%-10s %9s %9s %6s %9s %9s %6s %9s %9s %6s\n' "$p" \
      "${side_mbs[$scorer]}" "${side_mbs[$baseline]}" "$(ratio_of "${side_mbs[$scorer]}" "${side_mbs[$baseline]}")" \
      "${side_ipb[$scorer]}" "${side_ipb[$baseline]}" "$(ratio_of "${side_ipb[$scorer]}" "${side_ipb[$baseline]}")" \
      "${side_rss[$scorer]}" "${side_rss[$baseline]}" "$(ratio_of "${side_rss[$scorer]}" "${side_rss[$baseline]}")"
  done
fi
if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
