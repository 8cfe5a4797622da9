#!/usr/bin/env bash
# Peak resident memory of taskcheck --search against the count of mutants:
# 10^4, 10^6 and 10^7 mutants of a one-line right output (a checker that
# wants the number 7), judged by -j workers. /usr/bin/time's "Maximum
# resident set size" is the largest of taskcheck and its workers; medians of
# RUNS runs. With a second build directory, its taskcheck is measured the same
# way, at the counts it can reach in COUNTS_BASELINE.
#
#   bench/taskcheck/memory.sh BUILD_DIR [BASELINE_BUILD_DIR]
#
# Environment: RUNS=3; JOBS=4; COUNTS="10000 1000000 10000000";
# COUNTS_BASELINE="10000 1000000".
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
runs=${RUNS:-3}
jobs=${JOBS:-4}
counts=${COUNTS:-10000 1000000 10000000}
counts_baseline=${COUNTS_BASELINE:-10000 1000000}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
tmp=$(mktemp -d /var/tmp/taskcheck-memory.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp

task=$tmp/seven
mkdir "$task"
printf 'geti $ 0\n== $ 0 @ 7 $ 2\nif $ 2 @ 5\nif @ 1 @ -1\n= $ 3 @ 10\nputc @ 111\nputc @ 107\nputc @ 10\n- $ 3 @ 1 $ 3\nif $ 3 @ 6\nif @ 1 @ -1\n' \
  >"$task/program.txt"
printf '7\n' >"$task/right.out"
: >"$task/answer.txt"
printf '== scorer program.txt right.out answer.txt\nexit 0\nok there are 10 lines "ok"\n10\n' >"$task/expected.txt"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak RSS in KiB and seconds of one search; fails unless every mutant was judged.
measure() { # taskcheck count
  /usr/bin/time -f '%M %e' -o "$tmp/time" "$1" --search -j "$jobs" --count "$2" "$task" >"$tmp/report" || true
  grep -q ": $2 mutants of right.out" "$tmp/report" || { echo "$1 did not judge $2 mutants:" >&2; tail -3 "$tmp/report" >&2; return 1; }
  tail -n 1 "$tmp/time"  # after a line on the exit status, which is 1: survivors
}

report() { # label taskcheck counts
  local count kib seconds i
  for count in $3; do
    : >"$tmp/rss"
    : >"$tmp/seconds"
    for ((i = 0; i < runs; ++i)); do
      read -r kib seconds < <(measure "$2" "$count")
      echo "$kib" >>"$tmp/rss"
      echo "$seconds" >>"$tmp/seconds"
    done
    kib=$(median <"$tmp/rss")
    seconds=$(median <"$tmp/seconds")
    printf '%s: %9d mutants, peak RSS %7.1f MiB (%.1f bytes a mutant over 10^4), %s s\n' "$1" "$count" \
      "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$kib" -v b="${base_kib:-$kib}" -v n="$count" 'BEGIN { print (n > 10000 ? (k - b) * 1024 / (n - 10000) : 0) }')" \
      "$seconds"
    if [[ $count == 10000 ]]; then base_kib=$kib; fi
  done
}

printf 'medians of %d runs, -j %d\n' "$runs" "$jobs"
base_kib=
report "taskcheck" "$build/taskcheck/taskcheck" "$counts"
if [[ -n $baseline ]]; then
  base_kib=
  report "baseline " "$baseline/taskcheck/taskcheck" "$counts_baseline"
fi
