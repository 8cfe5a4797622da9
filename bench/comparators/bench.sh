#!/bin/bash
# Throughput and peak memory of the seven comparators on identical pairs of
# large files, beside GNU cmp on the same pair in the same run.
#
#   bench/comparators/bench.sh [DIR_WITH_COMPARATORS [BASELINE_DIR]]   (default: build/comparators)
#
# With BASELINE_DIR, the comparators there (another build, say of the commit
# before a change) are timed too, each right beside its counterpart and cmp,
# and the table gains their figures and the ratio of the two shares of cmp.
#
# BENCH_MIB sets the file size (default 256). MB/s is the size of one file,
# in 10^6 bytes, over the wall time of the whole process, median of 5 runs.
# The comparators write /tmp/_eval.score as always: do not run this beside
# tests that use the record.
set -euo pipefail

bin_dir=${1:-build/comparators}
base_dir=${2:-}
mib=${BENCH_MIB:-256}
runs=5

if [[ ! -x /usr/bin/time ]]; then
    echo "bench.sh: /usr/bin/time is missing; install the Debian package 'time' (apt-get install time)" >&2
    exit 1
fi
for program in lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact \
               lines_integers line_integers one_integer; do
    for dir in "$bin_dir" ${base_dir:+"$base_dir"}; do
        [[ -x $dir/$program ]] || { echo "bench.sh: no $dir/$program" >&2; exit 1; }
    done
done

work=$(mktemp -d "${TMPDIR:-/tmp}/comparator-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One MiB of each kind, repeated to the wanted size.
awk 'BEGIN { srand(1); while (n < 1048576) { line = ""; words = 1 + int(rand() * 12)
        for (w = 0; w < words; w++) { letters = 1 + int(rand() * 8); word = ""
            for (l = 0; l < letters; l++) word = word sprintf("%c", 97 + int(rand() * 26))
            line = line (w ? " " : "") word }
        print line; n += length(line) + 1 } }' > "$work/lines.chunk"
awk 'BEGIN { srand(2); while (n < 1048576) { line = ""
        for (i = 0; i < 10; i++) line = line (i ? " " : "") int(rand() * 4294967296) - 2147483648
        print line; n += length(line) + 1 } }' > "$work/integers.chunk"
tr '\n' ' ' < "$work/lines.chunk" > "$work/one_line.chunk"

for kind in lines integers one_line; do
    for ((i = 0; i < mib; i++)); do cat "$work/$kind.chunk"; done > "$work/$kind.out"
    cp "$work/$kind.out" "$work/$kind.ans"
    cat "$work/$kind.out" "$work/$kind.ans" > /dev/null
done

nanoseconds() { date +%s%N; }

median_ns() {
    local times=()
    for ((r = 0; r < runs; r++)); do
        local start; start=$(nanoseconds)
        "$@" > /dev/null 2>&1 || true
        times+=($(( $(nanoseconds) - start )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

mb_per_s() { awk -v bytes="$1" -v ns="$2" 'BEGIN { printf "%.0f", bytes / 1e6 / (ns / 1e9) }'; }

peak_kib() { { /usr/bin/time -f %M "$@" 2>&1 > /dev/null || true; } | tail -n 1; }

# Each program, its pair, and its target: a share of cmp's throughput, or MB/s.
benchmarks=(
    "lines_text_exact   lines    cmp 0.50"
    "line_text_exact    one_line cmp 0.50"
    "lines_text_nowhite lines    cmp 0.35"
    "line_text_nowhite  one_line cmp 0.35"
    "lines_integers     integers mbs 500"
    "line_integers      integers mbs 500"
    "one_integer        integers none 0"
)

printf '%s MiB per file, median of %d runs\n' "$mib" "$runs"
header=$(printf '%-19s %-9s %9s %9s %6s %9s' program pair MB/s cmp_MB/s ratio peak_KiB)
[[ -n $base_dir ]] && header+=$(printf ' %9s %6s %9s %6s' base_MB/s ratio peak_KiB after)
printf '%s  %s\n' "$header" target
failed=0
for benchmark in "${benchmarks[@]}"; do
    read -r program pair kind goal <<< "$benchmark"
    out=$work/$pair.out ans=$work/$pair.ans
    bytes=$(($(wc -c <"$out")))
    speed=$(mb_per_s "$bytes" "$(median_ns "$bin_dir/$program" in "$out" "$ans")")
    [[ -n $base_dir ]] && base_speed=$(mb_per_s "$bytes" "$(median_ns "$base_dir/$program" in "$out" "$ans")")
    cmp_speed=$(mb_per_s "$bytes" "$(median_ns cmp "$out" "$ans")")
    ratio=$(awk -v a="$speed" -v b="$cmp_speed" 'BEGIN { printf "%.2f", a / b }')
    peak=$(peak_kib "$bin_dir/$program" in "$out" "$ans")
    verdict=ok
    case $kind in
        cmp) awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r >= g) }' || verdict=MISSED; goal=">= $goal x cmp" ;;
        mbs) (( speed >= goal )) || verdict=MISSED; goal=">= $goal MB/s" ;;
        none) goal="-" verdict="" ;;
    esac
    (( peak < 8192 )) || verdict="MISSED (RSS)"
    if [[ $verdict == MISSED* ]]; then failed=1; fi
    row=$(printf '%-19s %-9s %9s %9s %6s %9s' "$program" "$pair" "$speed" "$cmp_speed" "$ratio" "$peak")
    if [[ -n $base_dir ]]; then
        base_ratio=$(awk -v a="$base_speed" -v b="$cmp_speed" 'BEGIN { printf "%.2f", a / b }')
        after=$(awk -v a="$speed" -v b="$base_speed" 'BEGIN { printf "%.2f", a / b }')
        row+=$(printf ' %9s %6s %9s %6s' "$base_speed" "$base_ratio" "$(peak_kib "$base_dir/$program" in "$out" "$ans")" "$after")
    fi
    printf '%s  %s %s\n' "$row" "$goal" "$verdict"
done
exit $failed
