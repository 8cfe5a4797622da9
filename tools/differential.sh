#!/usr/bin/env bash
# The differential run: every program of two builds of the kit on the same
# inputs, compared byte for byte: standard output, standard error, exit status,
# eval record and every file a run writes. The inputs are the bundled examples
# (every check of each expected.txt, and each program on each output and input
# of its folder), the suite's own inputs (the fuzz corpora, the fixtures under
# tests/) and bench/programs.
#
#   tools/differential.sh OLD_BUILD NEW_BUILD [TREE]
#
# TREE (default: the tree this script is in) gives the inputs, the same for
# both builds. Both builds run in turn in one scratch folder under /var/tmp,
# so that any path a message shows is the same for both; each run has its
# own EVAL_RECORD and TMPDIR there. Prints one line per run that differs
# (its number, what differs, the command) and a count; exits 0 when no run
# differs, 1 when some do, 2 when it cannot run. KEEP=1 keeps the scratch
# folder, whose results/old and results/new hold each run's files.
set -uo pipefail
export LC_ALL=C

[ $# -ge 2 ] || { echo "usage: tools/differential.sh OLD_BUILD NEW_BUILD [TREE]" >&2; exit 2; }
old_build=$(realpath "$1") new_build=$(realpath "$2") || exit 2
tree=$(realpath "${3:-$(dirname "$0")/..}") || exit 2
work=$(mktemp -d /var/tmp/kit-differential-XXXXXX) || exit 2
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

comparators=(lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers one_integer)
programs=(scorer run "${comparators[@]}" assemble trace adapter taskcheck)

program_in_build() { # build program
  case $2 in
  scorer) echo "$1/scorer/scorer" ;;
  run) echo "$1/run/run" ;;
  assemble) echo "$1/assembler/assemble" ;;
  trace) echo "$1/tracer/trace" ;;
  adapter) echo "$1/adapter/adapter" ;;
  taskcheck) echo "$1/taskcheck/taskcheck" ;;
  *) echo "$1/comparators/$2" ;;
  esac
}

for build in "$old_build" "$new_build"; do
  for program in "${programs[@]}"; do
    [ -x "$(program_in_build "$build" "$program")" ] || { echo "differential: no $program in $build" >&2; exit 2; }
  done
done

# ---- One run: its files under results/SIDE/N.* ------------------------------

place=$work/place  # where both builds run, in turn
results=
run_number=0

# Writes what `path` (relative to the tree's copy) holds: a file's bytes, a
# folder's files each after its name, or that nothing is there.
kept_file() {
  if [ -d "$1" ]; then
    find "$1" -type f | sort | while read -r file; do printf '== %s\n' "$file"; cat "$file"; done
  elif [ -e "$1" ]; then
    cat "$1"
  else
    echo "<nothing>"
  fi
}

# check [--in FILE] [--keep PATH]... -- PROGRAM ARG...: runs in the copy of
# the tree, the program found on PATH by its bare name, FILE (default: none)
# on standard input. Each PATH kept is a file or folder the run writes.
check() {
  local input=/dev/null keep=()
  while [ "$1" != -- ]; do
    case $1 in
    --in) input=$2 ;;
    --keep) keep+=("$2") ;;
    esac
    shift 2
  done
  shift
  run_number=$((run_number + 1))
  local r=$results/$run_number
  printf '%s\n' "$*" >"$r.command"
  rm -rf "$place/record" "$place/tmp"
  mkdir "$place/tmp"
  (
    cd "$place/tree" || exit 2
    EVAL_RECORD=$place/record TMPDIR=$place/tmp PATH=$place/bin:$PATH timeout 120 "$@" <"$input" >"$r.out" 2>"$r.err"
    echo $? >"$r.status"
    for path in ${keep[@]+"${keep[@]}"}; do
      printf '## %s\n' "$path"
      kept_file "$path"
    done >"$r.files"
  )
  if [ -e "$place/record" ]; then cp "$place/record" "$r.record"; else echo "<no record>" >"$r.record"; fi
}

# ---- The inputs ----------------------------------------------------------------

# Splits the fuzz inputs into the files the programs read, under split/.
split_corpora() {
  local corpus=tests/fuzz/corpus f name at
  mkdir -p split/check split/comparators
  for f in "$corpus"/check/*; do
    name=split/check/$(basename "$f")
    # A budget byte, the program, a line "%%%", the contestant's output.
    at=$(grep -a -b -x -m1 '%%%' "$f" | cut -d: -f1)
    if [ -n "$at" ]; then
      head -c $((at - 1)) "$f" | tail -c +2 >"$name.program"
      tail -c +$((at + 5)) "$f" >"$name.output"
    else
      tail -c +2 "$f" >"$name.program"
      : >"$name.output"
    fi
  done
  for f in "$corpus"/comparators/*; do
    name=split/comparators/$(basename "$f")
    # A capacity byte, the output, a byte 255, the answer.
    at=$(tail -c +2 "$f" | grep -a -b -o -m1 $'\xff' | head -n 1 | cut -d: -f1)
    if [ -n "$at" ]; then
      tail -c +2 "$f" | head -c "$at" >"$name.output"
      tail -c +$((at + 3)) "$f" >"$name.answer"
    else
      tail -c +2 "$f" >"$name.output"
      : >"$name.answer"
    fi
  done
  : >split/empty
}

example_folders() { for d in examples/*/; do [ -f "$d/program.txt" ] && basename "$d"; done; }

# Every check of every expected.txt, from its folder, as taskcheck runs it.
expected_checks() {
  local file folder command
  for file in examples/*/expected.txt tests/examples/selftest/*/expected.txt; do
    folder=$(dirname "$file")
    while IFS= read -r command; do
      read -r -a words <<<"$command"
      # shellcheck disable=SC2016  # expanded by the inner shell
      check -- sh -c 'cd "$1" && shift && exec "$@"' sh "$folder" "${words[@]}"
    done < <(sed -n 's/^== //p' "$file")
  done
}

scorer_checks() {
  local folder f out
  for folder in $(example_folders); do
    for out in examples/"$folder"/*.out examples/"$folder"/answer.txt split/empty; do
      check -- scorer examples/"$folder"/program.txt "$out" examples/"$folder"/answer.txt
    done
    for report in "report" "report -appes"; do
      # shellcheck disable=SC2086  # the report file and its form
      check --keep report -- scorer examples/"$folder"/program.txt examples/"$folder"/right.out examples/"$folder"/answer.txt $report
    done
    for f in tests/fuzz/corpus/readers/*; do check -- scorer examples/"$folder"/program.txt "$f" /dev/null; done
  done
  for f in split/check/*.program; do check -- scorer "$f" "${f%.program}.output" "$f"; done
  for f in tests/fuzz/corpus/parser/* tests/fuzz/corpus/step_loop/* bench/programs/*.txt; do
    check -- scorer "$f" split/empty "$f"
    check -- scorer "$f" examples/squares/right.out "$f"
  done
  local p=examples/squares/program.txt
  check -- scorer
  check -- scorer --help
  check -- scorer "$p" missing.out "$p"
  check -- scorer missing.txt examples/squares/right.out "$p"
  check -- scorer "$p" examples "$p"
  check -- scorer examples examples/squares/right.out "$p"
  check -- scorer "$p" examples/squares/right.out "$p" report -bad
  check -- scorer "$p" examples/squares/right.out "$p" examples
}

run_checks() {
  local f in
  for f in examples/language/*.txt examples/*/program.txt examples/*/draft.txt bench/programs/*.txt \
    tests/fuzz/corpus/parser/* tests/fuzz/corpus/step_loop/* split/check/*.program; do
    [ -f "$f" ] || continue
    check -- run "$f"
    for in in examples/language/*.in examples/squares/right.out tests/fuzz/corpus/readers/*; do check --in "$in" -- run "$f"; done
  done
  check -- run
  check -- run --help
  check -- run missing.txt
  check -- run examples
  check -- run examples/language/hello.txt extra
}

comparator_checks() {
  local c folder out f
  for c in "${comparators[@]}"; do
    for out in examples/sum-comparator/*.out examples/sum-comparator/answer.txt split/empty; do
      check -- "$c" examples/sum-comparator/input.txt "$out" examples/sum-comparator/answer.txt
    done
    for folder in $(example_folders); do
      for out in examples/"$folder"/*.out; do check -- "$c" split/empty "$out" examples/"$folder"/right.out; done
    done
    for f in split/comparators/*.output; do check -- "$c" split/empty "$f" "${f%.output}.answer"; done
    check -- "$c"
    check -- "$c" --help
    check -- "$c" split/empty missing.out examples/sum-comparator/answer.txt
    check -- "$c" split/empty examples/sum-comparator/right.out missing.txt
    check -- "$c" split/empty examples examples/sum-comparator/answer.txt
    check -- "$c" split/empty examples/sum-comparator/right.out examples/sum-comparator/answer.txt report
  done
}

assemble_checks() {
  local f n=0
  mkdir -p assembled
  for f in examples/*/*.asm tests/assembler/selftest/*/*.asm tests/fuzz/corpus/assembler/*; do
    n=$((n + 1))
    check -- assemble "$f"
    check --keep "assembled/$n.txt" --keep "assembled/$n.map" -- assemble -o "assembled/$n.txt" --map "assembled/$n.map" "$f"
    check -- assemble --lint "$f"
  done
  check -- assemble
  check -- assemble --help
  check -- assemble missing.asm
  check -- assemble examples
  check -- assemble --bad examples/squares/program.asm
  check -- assemble -o
  check -- assemble --lint -o x examples/squares/program.asm
  check --in examples/squares/program.asm -- assemble -
  check --keep assembled/dash.txt -- assemble -o assembled/dash.txt -- examples/squares/program.asm
}

trace_checks() {
  local f in folder out
  for f in examples/language/*.txt examples/language/*.asm; do
    check -- trace "$f"
    for in in examples/language/*.in; do check --in "$in" -- trace "$f"; done
  done
  for f in examples/language/*.asm examples/fibonacci/program.asm; do
    check --in examples/language/primes.in -- trace --trace "$f"
    check --in examples/language/primes.in -- trace --limit 20 --only 1:5 "$f"
  done
  for folder in $(example_folders); do
    for out in examples/"$folder"/*.out; do
      check -- trace --scorer examples/"$folder"/program.txt "$out"
      [ -f examples/"$folder"/program.asm ] && check -- trace --scorer examples/"$folder"/program.asm "$out" examples/"$folder"/answer.txt
    done
  done
  check -- trace --map examples/fibonacci/program.map --scorer examples/fibonacci/program.txt examples/fibonacci/right.out
  check -- trace --map examples/fibonacci/program.map --stop-at 3 --scorer examples/fibonacci/program.txt examples/fibonacci/right.out
  check -- trace --map examples/fibonacci/program.map --trace --limit 30 --scorer examples/fibonacci/program.txt examples/fibonacci/wrong.out
  for f in split/check/*.program; do check -- trace --scorer "$f" "${f%.program}.output"; done
  for f in tests/fuzz/corpus/assembler/*; do check -- trace --asm "$f"; done
  for f in tests/fuzz/corpus/parser/* bench/programs/*.txt; do check -- trace "$f"; done
  check --keep traced.out -- trace --input examples/language/upper.in --output traced.out examples/language/upper.txt
  check -- trace
  check -- trace --help
  check -- trace missing.txt
  check -- trace examples
  check -- trace --bad examples/language/hello.txt
  check -- trace --limit x examples/language/hello.txt
  check -- trace --stop-at nowhere examples/language/hello.asm
  check -- trace --map missing.map examples/language/hello.txt
  check -- trace --map examples/fibonacci/program.map examples/language/hello.txt
  check --in examples/language/hello.txt -- trace -
  check -- trace -- examples/language/hello.txt
}

adapter_checks() {
  local c protocol folder out package
  for c in scorer "${comparators[@]}"; do
    for protocol in testlib "testlib --points-exit-0" cms kattis "kattis --score-scale=10"; do
      package=packages/${protocol// /}/$c
      read -r -a words <<<"$protocol"
      mkdir -p "$package"
      check -- adapter --install "${words[0]}" "$c" "$package" "${words[@]:1}"
    done
  done
  for folder in $(example_folders) sum-comparator; do
    for out in examples/"$folder"/*.out split/empty; do
      local input=examples/$folder/program.txt answer=examples/$folder/answer.txt
      [ "$folder" = sum-comparator ] && input=examples/$folder/input.txt
      for c in scorer "${comparators[@]}"; do
        [ "$folder" = sum-comparator ] || [ "$c" = scorer ] || continue
        check -- "packages/testlib/$c/checker" "$input" "$out" "$answer"
        check --keep report -- "packages/testlib/$c/checker" "$input" "$out" "$answer" report -appes
        check -- "packages/testlib--points-exit-0/$c/checker" "$input" "$out" "$answer"
        check -- "packages/cms/$c/check/checker" "$input" "$answer" "$out"
        rm -rf "$place/tree/feedback" && mkdir -p "$place/tree/feedback"
        check --in "$out" --keep feedback -- "packages/kattis/$c/output_validators/$c/run" "$input" "$answer" feedback
        rm -rf "$place/tree/feedback" && mkdir -p "$place/tree/feedback"
        check --in "$out" --keep feedback -- "packages/kattis--score-scale=10/$c/output_validators/$c/run" "$input" "$answer" feedback
      done
    done
  done
  check -- packages/testlib/scorer/checker
  check -- packages/testlib/scorer/checker examples/squares/program.txt missing.out examples/squares/answer.txt
  check -- packages/cms/scorer/check/checker --help
  check -- packages/kattis/scorer/output_validators/scorer/run examples/squares/program.txt examples/squares/answer.txt missing-dir
  check -- adapter
  check -- adapter --help
  check -- adapter --install
  check -- adapter --install nothing scorer packages/x
  check -- adapter --install testlib nothing packages/x
  check -- adapter --install testlib scorer packages/x --bad
  check -- adapter --install=testlib scorer packages/y
  check -- adapter --install testlib scorer
}

taskcheck_checks() {
  local folder
  for folder in $(example_folders) sum-comparator; do
    check -- taskcheck -j 2 examples/"$folder"
    check -- taskcheck --search --seed 7 --count 60 -j 2 examples/"$folder"
  done
  for folder in tests/examples/selftest/*; do check -- taskcheck -j 1 "$folder"; done
  cp -r examples/squares updated
  check --keep updated/expected.txt -- taskcheck --update updated
  cp -r examples/fibonacci searched
  check --keep searched/survivors.txt -- taskcheck --search --accept --seed 3 --count 40 searched
  check -- taskcheck
  check -- taskcheck --help
  check -- taskcheck missing
  check -- taskcheck -j 0 examples/squares
  check -- taskcheck --bad examples/squares
  check -- taskcheck --search examples/squares examples/fibonacci
  check -- taskcheck --program scorer=missing examples/squares
  check -- taskcheck -
}

all_checks() {
  expected_checks
  scorer_checks
  run_checks
  comparator_checks
  assemble_checks
  trace_checks
  adapter_checks
  taskcheck_checks
}

# ---- Both builds, then the comparison -----------------------------------------

run_side() { # side build
  results=$work/results/$1
  run_number=0
  rm -rf "$place"
  mkdir -p "$place/bin" "$results"
  for program in "${programs[@]}"; do ln -s "$(program_in_build "$2" "$program")" "$place/bin/$program"; done
  mkdir "$place/tree"
  cp -r "$tree/examples" "$tree/bench" "$tree/tests" "$place/tree/"
  (cd "$place/tree" && split_corpora)
  # The runs below change the current folder only in subshells.
  pushd "$place/tree" >/dev/null || exit 2
  all_checks 2>/dev/null
  popd >/dev/null || exit 2
  echo "$run_number" >"$results/count"
}

run_side old "$old_build"
run_side new "$new_build"

runs=$(cat "$work/results/old/count")
[ "$runs" = "$(cat "$work/results/new/count")" ] || { echo "differential: the two sides ran different numbers of runs" >&2; exit 2; }
differing=0
for ((n = 1; n <= runs; n++)); do
  what=()
  for part in status out err record files; do
    [ -e "$work/results/old/$n.$part" ] || [ -e "$work/results/new/$n.$part" ] || continue
    cmp -s "$work/results/old/$n.$part" "$work/results/new/$n.$part" || what+=("$part")
  done
  if [ ${#what[@]} -gt 0 ]; then
    differing=$((differing + 1))
    echo "run $n differs in ${what[*]}: $(cat "$work/results/old/$n.command")"
  fi
done
echo "differential: $runs runs of ${#programs[@]} programs, $differing differ"
[ "$differing" = 0 ]
