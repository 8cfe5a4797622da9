#!/usr/bin/env bash
# Runs each program of the kit on a right check under exactly the address
# space that docs/judging.md tells a judge to give it (its table "Resource
# limits"), so that the documented figures cannot drift from the programs.
#
# Usage: memory_limits.sh BUILD_TYPE LINK SOURCE_DIR NAME=PATH...
#   LINK  static or dynamic; the figures hold for the static Release build
# Exits 77 (skipped) for any other build: a sanitizer or a dynamic link
# needs more.
set -uo pipefail
build_type=$1 link=$2 source=$3
shift 3
if [[ $build_type != Release || $link != static ]]; then
  echo "SKIP: the documented limits are those of the static Release build, this one is $build_type, $link"
  exit 77
fi
declare -A path
for pair; do path[${pair%%=*}]=${pair#*=}; done
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# "| `scorer` | 40960 KiB (40 MiB)..." and "| each comparator | 2048 KiB ...".
limit_of() {
  local row
  row=$(grep -m1 -E "^\\| ($1) \\| [0-9]+ KiB" "$source/docs/judging.md") || return 1
  sed -E 's/^\| [^|]+ \| ([0-9]+) KiB.*/\1/' <<<"$row"
}

work=$(mktemp -d /var/tmp/kit-limits-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
export EVAL_RECORD=$work/record TMPDIR=$work
squares=$source/examples/squares sums=$source/examples/sum-comparator

# Runs `want_status command...` under `limit` KiB.
expect_under() { # label limit want_status command...
  local label=$1 limit=$2 want=$3
  shift 3
  local status
  (ulimit -v "$limit" && exec "$@") >/dev/null 2>&1 </dev/null
  status=$?
  [[ $status == "$want" ]] || fail "$label under $limit KiB exited $status, not $want"
}

checker_limit=$(limit_of '`scorer`') || fail "no figure for scorer in docs/judging.md"
expect_under scorer "$checker_limit" 0 "${path[scorer]}" "$squares/program.txt" "$squares/right.out" "$squares/answer.txt"
grep -q '^ok there are 12 lines "ok"$' "$EVAL_RECORD" || fail "scorer under $checker_limit KiB left no whole record"
expect_under run "$(limit_of '`run`')" 0 "${path[run]}" "$source/examples/language/hello.txt"
expect_under trace "$(limit_of '`trace`')" 0 "${path[trace]}" --scorer "$squares/program.asm" "$squares/right.out"
adapter_limit=$(limit_of '`adapter`') || fail "no figure for the adapter in docs/judging.md"
for checker in scorer lines_integers; do
  mkdir -p "$work/$checker" && "${path[adapter]}" --install testlib $checker "$work/$checker" >/dev/null || fail "cannot install the adapter"
done
expect_under "adapter for scorer" "$adapter_limit" 0 "$work/scorer/checker" \
  "$squares/program.txt" "$squares/right.out" "$squares/answer.txt"
expect_under "adapter for a comparator" "$adapter_limit" 0 "$work/lines_integers/checker" \
  "$sums/input.txt" "$sums/right.out" "$sums/answer.txt"
comparator_limit=$(limit_of 'each comparator') || fail "no figure for the comparators in docs/judging.md"
for comparator in lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers \
  one_integer; do
  rm -f "$EVAL_RECORD"
  expect_under "$comparator" "$comparator_limit" 1 "${path[$comparator]}" "$sums/input.txt" "$sums/right.out" \
    "$sums/right.out"
  [[ $(<"$EVAL_RECORD") == Right* ]] || fail "$comparator under $comparator_limit KiB left no right record"
done
echo "every program runs under its documented address space, $failed failed"
((failed == 0))
