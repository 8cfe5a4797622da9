#!/bin/bash
# Throughput and peak memory of the seven comparators on pairs of large
# files, beside GNU cmp on an identical pair of the same size in the same run.
#
#   bench/comparators/bench.sh [DIR_WITH_COMPARATORS [BASELINE_DIR]]   (default: build/comparators)
#
# With BASELINE_DIR, the comparators there (another build, say of the commit
# before a change) are timed too, in turn with their counterparts and cmp run
# by run, and the table gains their figures and the ratio of the two speeds.
#
# The pairs: identical text lines, one long line, 10 random 32-bit integers a
# line ("integers"), integers of every length from 1 to 10 digits ("varied"),
# the same integers in the answer spaced otherwise (tabs, double blanks,
# CR LF: "spaced"), the same with one separator in five kept ("mixed"), and
# one token of 256 MiB digits against an equal one ("token").
#
# BENCH_MIB sets the file size (default 256). MB/s is the size of the output
# file, in 10^6 bytes, over the wall time of the whole process, median of 5
# runs; cmp reads the pair named in the column `cmp_on`. CALLGRIND=0 skips the
# instruction counts, taken on CALLGRIND_MIB (default 8) of the same chunks.
# The comparators write /tmp/_eval.score as always: do not run this beside
# tests that use the record.
set -euo pipefail

bin_dir=${1:-build/comparators}
base_dir=${2:-}
mib=${BENCH_MIB:-256}
runs=5
callgrind_mib=${CALLGRIND_MIB:-8}
use_callgrind=${CALLGRIND:-1}
if [[ $use_callgrind == 1 ]] && ! command -v valgrind > /dev/null; then
    echo "bench.sh: valgrind is missing; instruction counts skipped" >&2
    use_callgrind=0
fi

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
# Values of every length alike; the answer's separators are drawn apart from
# the output's (one in five kept in the mixed answer).
awk -v dir="$work" 'BEGIN { srand(3); split("\t|  | \t|\t\t", other, "|")
        while (n < 1048576) {
            value = int(exp(rand() * log(2147483648))) - (rand() < 0.3)
            if (rand() < 0.5) value = -value
            last = ++count % 10 == 0
            sep = last ? "\n" : " "
            spaced = last ? "\r\n" : other[1 + int(rand() * 4)]
            mixed = rand() < 0.2 ? sep : spaced
            printf "%d%s", value, sep > (dir "/varied.chunk")
            printf "%d%s", value, spaced > (dir "/spaced.chunk")
            printf "%d%s", value, mixed > (dir "/mixed.chunk")
            n += length(value) + length(sep) } }'
awk 'BEGIN { srand(4); printf "7"; for (n = 1; n < 1048576; n++) printf "%d", int(rand() * 10) }' > "$work/token.chunk"

# The chunks repeated to the wanted size, as pairs NAME.out and NAME.ans; a
# differently spaced pair has the varied output.
make_pairs() { # dir mib
    local dir=$1 size=$2 kind i
    mkdir -p "$dir"
    for kind in lines integers one_line varied token; do
        for ((i = 0; i < size; i++)); do cat "$work/$kind.chunk"; done > "$dir/$kind.out"
        cp "$dir/$kind.out" "$dir/$kind.ans"
    done
    echo >> "$dir/token.out"
    echo >> "$dir/token.ans"
    for kind in spaced mixed; do
        for ((i = 0; i < size; i++)); do cat "$work/$kind.chunk"; done > "$dir/$kind.ans"
        ln "$dir/varied.out" "$dir/$kind.out"
    done
}
make_pairs "$work" "$mib"
cat "$work"/*.out "$work"/*.ans > /dev/null
[[ $use_callgrind == 1 ]] && make_pairs "$work/small" "$callgrind_mib"

nanoseconds() { date +%s%N; }

# Times each command line given (one string each) in turn, run by run, and
# prints the median wall time of each in nanoseconds, one a line.
medians_in_turn() {
    local commands=("$@") c r
    local -a times
    for ((r = 0; r < runs; r++)); do
        for c in "${!commands[@]}"; do
            local start; start=$(nanoseconds)
            ${commands[$c]} > /dev/null 2>&1 || true
            times[$c]+="$(( $(nanoseconds) - start )) "
        done
    done
    for c in "${!commands[@]}"; do
        printf '%s\n' ${times[$c]} | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
    done
}

ir_per_byte() { # out ans comparator
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$3" in "$1" "$2" > /dev/null 2>&1 || true
    awk -v bytes="$(($(wc -c <"$1")))" '/^(summary|totals):/ { printf "%.2f", $2 / bytes; exit }' "$work/cg.out"
}

mb_per_s() { awk -v bytes="$1" -v ns="$2" 'BEGIN { printf "%.0f", bytes / 1e6 / (ns / 1e9) }'; }

peak_kib() { { /usr/bin/time -f %M "$@" 2>&1 > /dev/null || true; } | tail -n 1; }

# Each program, its pair, the identical pair cmp reads, and its target: a
# share of cmp's throughput, MB/s (NNNMB), or none (-).
benchmarks=(
    "lines_text_exact   lines    lines    0.50"
    "line_text_exact    one_line one_line 0.50"
    "lines_text_nowhite lines    lines    0.35"
    "line_text_nowhite  one_line one_line 0.35"
    "lines_integers     integers integers 500MB"
    "line_integers      integers integers 500MB"
    "lines_integers     varied   varied   -"
    "line_integers      varied   varied   -"
    "lines_integers     spaced   varied   0.30"
    "line_integers      spaced   varied   0.30"
    "lines_integers     mixed    varied   0.25"
    "line_integers      mixed    varied   0.25"
    "one_integer        integers integers -"
    "one_integer        token    token    0.90"
)

printf '%s MiB per file, median of %d runs in turn\n' "$mib" "$runs"
header=$(printf '%-19s %-9s %-9s %9s %9s %6s %9s %8s' program pair cmp_on MB/s cmp_MB/s ratio peak_KiB Ir/byte)
[[ -n $base_dir ]] && header+=$(printf ' %9s %6s %9s %8s %6s' base_MB/s ratio peak_KiB base_Ir after)
printf '%s  %s\n' "$header" target
failed=0
for benchmark in "${benchmarks[@]}"; do
    read -r program pair same goal <<< "$benchmark"
    out=$work/$pair.out ans=$work/$pair.ans
    bytes=$(($(wc -c <"$out")))
    commands=("$bin_dir/$program in $out $ans" "cmp $work/$same.out $work/$same.ans")
    [[ -n $base_dir ]] && commands+=("$base_dir/$program in $out $ans")
    mapfile -t medians < <(medians_in_turn "${commands[@]}")
    speed=$(mb_per_s "$bytes" "${medians[0]}")
    cmp_speed=$(mb_per_s "$(($(wc -c <"$work/$same.out")))" "${medians[1]}")
    ratio=$(awk -v a="$speed" -v b="$cmp_speed" 'BEGIN { printf "%.2f", a / b }')
    peak=$(peak_kib "$bin_dir/$program" in "$out" "$ans")
    ir=-
    [[ $use_callgrind == 1 ]] && ir=$(ir_per_byte "$work/small/$pair.out" "$work/small/$pair.ans" "$bin_dir/$program")
    verdict=ok
    if [[ $goal == - ]]; then
        verdict=""
    elif [[ $goal == *MB ]]; then
        (( speed >= ${goal%MB} )) || verdict=MISSED
        goal=">= ${goal%MB} MB/s"
    else
        awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r >= g) }' || verdict=MISSED
        goal=">= $goal x cmp"
    fi
    (( peak < 8192 )) || verdict="MISSED (RSS)"
    if [[ $verdict == MISSED* ]]; then failed=1; fi
    row=$(printf '%-19s %-9s %-9s %9s %9s %6s %9s %8s' "$program" "$pair" "$same" "$speed" "$cmp_speed" "$ratio" "$peak" "$ir")
    if [[ -n $base_dir ]]; then
        base_speed=$(mb_per_s "$bytes" "${medians[2]}")
        base_ratio=$(awk -v a="$base_speed" -v b="$cmp_speed" 'BEGIN { printf "%.2f", a / b }')
        after=$(awk -v a="$speed" -v b="$base_speed" 'BEGIN { printf "%.2f", a / b }')
        base_ir=-
        [[ $use_callgrind == 1 ]] && base_ir=$(ir_per_byte "$work/small/$pair.out" "$work/small/$pair.ans" "$base_dir/$program")
        row+=$(printf ' %9s %6s %9s %8s %6s' "$base_speed" "$base_ratio" "$(peak_kib "$base_dir/$program" in "$out" "$ans")" "$base_ir" "$after")
    fi
    printf '%s  %s %s\n' "$row" "$goal" "$verdict"
done
exit $failed
