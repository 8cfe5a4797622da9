#!/bin/bash
# Runs the seven comparators of two builds on the same generated pairs of
# integer files with varied spacing and reports every pair on which any
# verdict (eval record and exit status) differs; exits 1 if one does.
#
#   bench/comparators/differential.sh OLD_DIR NEW_DIR [PAIRS]   (default 10000 pairs)
#
# The pairs: values of every length (1 to 40 digits, leading zeros, signs,
# -1, tokens that can begin no integer), separators drawn from blanks, tabs,
# line feeds, CR LF, vertical tabs and form feeds; in each answer the
# output's separators are kept all, mostly, seldom or never, and a third of
# the answers change, drop or add a value. One pair in fifty holds enough
# values to cross the comparators' buffers. JOBS (default 8) workers run at
# once, each on a private /tmp where a mount namespace can be made (root);
# elsewhere one worker runs on the real /tmp, so run nothing else that
# writes /tmp/_eval.score meanwhile.
set -euo pipefail
export LC_ALL=C

old_dir=${1:?usage: differential.sh OLD_DIR NEW_DIR [PAIRS]}
new_dir=${2:?usage: differential.sh OLD_DIR NEW_DIR [PAIRS]}
pairs=${3:-10000}
jobs=${JOBS:-8}
programs=(lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers one_integer)
for program in "${programs[@]}"; do
    for dir in "$old_dir" "$new_dir"; do
        [[ -x $dir/$program ]] || { echo "differential.sh: no $dir/$program" >&2; exit 1; }
    done
done
old_dir=$(cd "$old_dir" && pwd)
new_dir=$(cd "$new_dir" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d /tmp/comparator-differential.XXXXXX)
trap 'rm -rf "$work"' EXIT

awk -v n="$pairs" -v dir="$work" 'BEGIN {
    srand(18)
    split(" |\t|\n|\r\n|  |\v|\f|\n\n| \t", separators, "|")
    split("x|-|+|--5|1-2|+-3|-+|7x|\200|,", junk, "|")
    split("1 0.8 0.2 0", keeps, " ")
    for (p = 0; p < n; p++) {
        count = rand() < 0.02 ? 20000 : int(rand() * 40)
        keep = keeps[1 + int(rand() * 4)]
        out = rand() < 0.2 ? separator() : ""
        ans = rand() < 0.2 ? separator() : ""
        change = rand() < 0.33 ? int(rand() * (count + 1)) : -1
        for (i = 0; i < count; i++) {
            v = value()
            s = separator()
            out = out v s
            if (i == change) {
                r = rand()
                if (r < 0.4) ans = ans value() s
                else if (r < 0.7) ans = ans v s value() s
                # else: the value is dropped
            } else {
                ans = ans v (rand() < keep ? s : separator())
            }
        }
        if (change == count) ans = ans (rand() < 0.5 ? "-1" : value()) separator()
        if (rand() < 0.3) out = substr(out, 1, length(out) - 1)
        if (rand() < 0.3) ans = substr(ans, 1, length(ans) - 1)
        printf "%s", out > (dir "/" p ".out"); close(dir "/" p ".out")
        printf "%s", ans > (dir "/" p ".ans"); close(dir "/" p ".ans")
    }
}
function separator() { return separators[1 + int(rand() * 9)] }
function digits(size,   d, k) { d = ""; for (k = 0; k < size; k++) d = d int(rand() * 10); return d }
function value(   r, v) {
    r = rand()
    if (r < 0.70) {
        v = int(exp(rand() * log(2147483648))) - (rand() < 0.3)
        return (rand() < 0.3 ? "-" : rand() < 0.05 ? "+" : "") v
    }
    if (r < 0.78) return (rand() < 0.3 ? "-" : "") (1 + int(rand() * 9)) digits(13 + int(rand() * 27))
    if (r < 0.83) return (rand() < 0.3 ? "-" : "") substr("00000000000000000000", 1, 1 + int(rand() * 18)) int(rand() * 1000)
    if (r < 0.88) return "-1"
    if (r < 0.91) { r = int(rand() * 3); return r == 0 ? "0" : r == 1 ? "-0" : "+0" }
    return junk[1 + int(rand() * 10)]
}'

# One worker: every pair p with p % jobs == slice, both builds, all programs.
cat > "$work/worker.sh" <<'WORKER'
#!/bin/bash
slice=$1 jobs=$2 pairs=$3 work=$4 old_dir=$5 new_dir=$6
shift 6
# Sets `verdict` to the exit status and the record of one run, with builtins only.
run() { # DIR PROGRAM PAIR
    : > /tmp/_eval.score
    local status=0 record=
    "$1/$2" in "$work/$3.out" "$work/$3.ans" > /dev/null 2>&1 || status=$?
    IFS= read -r -d '' record < /tmp/_eval.score || true
    verdict="$status ${record//$'\n'/|}"
}
for ((p = slice; p < pairs; p += jobs)); do
    for program in "$@"; do
        run "$old_dir" "$program" "$p"
        old=$verdict
        run "$new_dir" "$program" "$p"
        [[ $old == "$verdict" ]] || printf 'pair %s, %s: old %s, new %s\n' "$p" "$program" "$old" "$verdict"
        echo "ran $p $program ${verdict%% *}"
    done
done > "$work/slice.$slice"
WORKER
chmod +x "$work/worker.sh"

if unshare --mount --propagation private true 2>/dev/null; then
    for ((slice = 0; slice < jobs; slice++)); do
        sh "$here/../../tests/support/with_private_tmp.sh" "$work/worker.sh" "$slice" "$jobs" "$pairs" "$work" \
            "$old_dir" "$new_dir" "${programs[@]}" &
    done
    wait
else
    "$work/worker.sh" 0 1 "$pairs" "$work" "$old_dir" "$new_dir" "${programs[@]}"
fi

runs=$(cat "$work"/slice.* | grep -c '^ran ' || true)
differences=$(cat "$work"/slice.* | grep -c '^pair ' || true)
cat "$work"/slice.* | { grep -v '^ran ' || true; } | head -n 40
echo "$pairs pairs, $runs comparator runs in each build, $differences with different verdicts"
echo "right verdicts of the new build:" $(cat "$work"/slice.* | awk '/^ran / { right[$3] += $4 == 1 }
    END { for (p in right) printf "%s %d\n", p, right[p] }' | sort)
[[ $runs -eq $((pairs * ${#programs[@]})) ]] || { echo "differential.sh: expected $((pairs * ${#programs[@]})) runs" >&2; exit 1; }
[[ $differences -eq 0 ]]
