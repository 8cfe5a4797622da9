#!/usr/bin/env bash
# Hostile-size inputs: each must end with its verdict, in bounded memory
# (scorer under 48 MiB, comparators under 8 MiB, assemble and trace under
# 64 MiB) and in time proportional to what it must read, or, for the setter's
# tools, at once. Prints verdict (for a tool: its exit status and the first
# line it wrote on standard error), wall time and peak resident set per case.
#
#   bench/hostile.sh [BUILD_DIR]      (default: build/ of the repository)
#
# Needs about 3 GiB in $HOSTILE_DIR (default /var/tmp) and /usr/bin/time
# (Debian package "time"). Every check writes a record of this run's own
# (EVAL_RECORD in the work folder), never /tmp/_eval.score.
set -euo pipefail
export LC_ALL=C
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install -y time)" >&2; exit 1; }
work=$(mktemp -d "${HOSTILE_DIR:-/var/tmp}/kit-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT
export EVAL_RECORD=$work/record
gib=$((1 << 30))

echo "generating inputs in $work ..." >&2
head -c $gib /dev/zero | tr '\0' '7' >"$work/token"                    # one token of 1 GiB
head -c $gib /dev/zero | tr '\0' ' ' >"$work/blanks"                   # 1 GiB of blanks, no line feed
{ yes 1 | tr "\n" " " | head -c $gib >"$work/ones"; } || true    # 1 GiB of "1 " without a line feed
: >"$work/empty"
ok10=$(for i in $(seq 10); do printf 'putc @ 111 putc @ 107 putc @ 10 '; done)
printf '%s if @ 1 @ -1\n' "$ok10" >"$work/prints_ok"
printf 'geti $ 0 if @ 1 @ -1\n' >"$work/reads_int"
printf 'geti $ 0 if @ 1 @ 1\n' >"$work/reads_ints"
for i in $(seq 9999); do printf '= $ %d @ %d\n' "$i" "$i"; done >"$work/long_program"
printf 'if @ 1 @ -1\n' >>"$work/long_program"
{ head -c $((100 << 20)) /dev/zero | tr '\0' 'x'; printf ' @ 1\n'; } >"$work/giant_mnemonic"

# The setter's tools: sources and maps that no valid program has.
mib=$((1 << 20))
{ printf 'print "'; head -c $((100 * mib)) /dev/zero | tr '\0' x; printf '"\n'; } >"$work/string_100m.asm"
{ printf 'print "'; head -c $((10 * mib)) /dev/zero | tr '\0' x; printf '"\n'; } >"$work/string_10m.asm"
{ yes 'putc @ 1' | head -c $((100 * mib)) >"$work/putc_100m.asm"; } || true
{ yes 'putc @ 1' | head -c $((10 * mib)) >"$work/putc_10m.asm"; } || true
{ yes '; a comment line and nothing else' | head -c $gib >"$work/comment_1g.asm"; } || true
{ printf 'halt ;'; head -c $gib /dev/zero | tr '\0' c; printf '\n'; } >"$work/line_1g.asm"
# The most names 16 MiB can hold, as a valid program: every name costs the
# assembler's tables more than a hundred bytes.
awk 'BEGIN { for (i = 0; n < 16 * 1048576 - 64; i++) { s = sprintf(".cell c%x\n", i); n += length(s); printf "%s", s }; print "halt" }' >"$work/cells_16m.asm"
printf 'if @ 1 @ -1\n' >"$work/halts.txt"
for source in /dev/zero /dev/urandom "$work/comment_1g.asm" "$work/line_1g.asm"; do
  name=$(basename "$source")
  printf 'regmachine-map 1\nf\t%s\ni\t1\t1\t1\t\n' "$source" >"$work/names_$name.map"
done

printf '%-38s %-70s %7s %8s\n' case verdict "wall s" "RSS MiB"
# measure NAME LIMIT_MIB COMMAND...: the record's lines, wall time, peak RSS.
measure() {
  local name=$1 limit=$2; shift 2
  rm -f "$EVAL_RECORD"
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  report "$name" "$limit" "$(tr '\n' '|' <"$EVAL_RECORD" 2>/dev/null | cut -c1-70)"
}
# measure_tool NAME LIMIT_MIB COMMAND...: exit status and first line of
# standard error, wall time, peak RSS.
measure_tool() {
  local name=$1 limit=$2; shift 2
  local status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" </dev/null >/dev/null 2>"$work/err" || status=$?
  report "$name" "$limit" "$(printf 'exit %s: %s' "$status" "$(head -n 1 "$work/err" | sed "s|$work/||g")" | cut -c1-70)"
}
report() {
  local name=$1 limit=$2 verdict=$3 wall rss
  read -r wall rss < <(tail -n 1 "$work/time")
  local mark=ok
  ((rss < limit * 1024)) || mark="OVER ${limit} MiB"
  printf '%-38s %-70s %7s %8s %s\n' "$name" "$verdict" "$wall" "$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')" "$mark"
}

s=$build/scorer/scorer
measure "scorer: geti on a 1 GiB token" 48 "$s" "$work/reads_int" "$work/token" "$work/empty"
measure "scorer: 10 ok, 1 GiB of blanks" 48 "$s" "$work/prints_ok" "$work/blanks" "$work/empty"
measure "scorer: 10 ok, 1 GiB token left" 48 "$s" "$work/prints_ok" "$work/token" "$work/empty"
measure "scorer: geti loop, 1 GiB no LF" 48 "$s" "$work/reads_ints" "$work/ones" "$work/empty"
measure "scorer: 10000 instructions" 48 "$s" "$work/long_program" "$work/empty" "$work/empty"
measure "scorer: 100 MiB mnemonic" 48 "$s" "$work/giant_mnemonic" "$work/empty" "$work/empty"
for c in lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers one_integer; do
  measure "$c: 1 GiB without LF" 8 "$build/comparators/$c" /dev/null "$work/ones" "$work/ones"
  measure "$c: 1 GiB token" 8 "$build/comparators/$c" /dev/null "$work/token" "$work/token"
done

a=$build/assembler/assemble
for source in string_100m string_10m putc_100m putc_10m comment_1g line_1g cells_16m; do
  measure_tool "assemble: $source" 64 "$a" -o "$work/out.txt" "$work/$source.asm"
done
measure_tool "assemble: /dev/zero" 64 "$a" -o "$work/out.txt" /dev/zero
measure_tool "assemble: /dev/urandom" 64 "$a" -o "$work/out.txt" /dev/urandom

t=$build/tracer/trace
for source in string_100m string_10m putc_100m putc_10m comment_1g line_1g; do
  measure_tool "trace: $source" 64 "$t" "$work/$source.asm"
done
measure_tool "trace: --asm /dev/zero" 64 "$t" --asm /dev/zero
measure_tool "trace: --asm /dev/urandom" 64 "$t" --asm /dev/urandom
measure_tool "trace: --map /dev/zero" 64 "$t" --map /dev/zero "$work/halts.txt"
for source in /dev/zero /dev/urandom "$work/comment_1g.asm" "$work/line_1g.asm"; do
  name=$(basename "$source")
  measure_tool "trace: a map's source $name" 64 "$t" --trace --map "$work/names_$name.map" "$work/halts.txt"
done

