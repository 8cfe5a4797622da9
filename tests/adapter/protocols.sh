#!/usr/bin/env bash
# Calls the adapter exactly as each family of judging systems calls a
# checker, on every check of the bundled examples and on each fault of a
# check, and compares what the system would read: exit status, standard
# output and error, report file, feedback files.
#
# Usage: protocols.sh ADAPTER SCORER EXAMPLES_DIR
#   ADAPTER   the adapter as built (every test installs its own copies)
#   SCORER    scorer itself, whose report file the testlib protocol passes on
#
# The expected verdict of each example comes from its expected.txt (exit
# code and record of the kit's own checker); the mapping onto each protocol
# is written out here, apart from the adapter's. Exits 77 (skipped) in a
# cross build run under an emulator (KIT_EMULATOR set).
set -uo pipefail
export LC_ALL=C
[ -z "${KIT_EMULATOR:-}" ] ||
  { echo "SKIP: the installed adapters are started as a judging system starts them, which cannot under an emulator"; exit 77; }
adapter=$(realpath "$1") scorer=$(realpath "$2") examples=$(realpath "$3")
work=$(mktemp -d /var/tmp/kit-adapter-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
# Every private directory of a check is made here; all must be gone at the end.
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
same() { # label got want
  if [[ $2 == "$3" ]]; then passed=$((passed + 1)); else fail "$1: got '$2', want '$3'"; fi
}

checkers=(scorer lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact lines_integers line_integers
  one_integer)
installed() { # protocol checker -> path of the installed file
  case $1 in
  testlib | testlib0) echo "$work/$1/$2/checker" ;;
  cms) echo "$work/cms/$2/check/checker" ;;
  kattis | kattis10) echo "$work/$1/output_validators/$2/run" ;;
  esac
}
for checker in "${checkers[@]}"; do
  for install in "testlib $checker $work/testlib/$checker" "testlib $checker $work/testlib0/$checker --points-exit-0" \
    "cms $checker $work/cms/$checker" "kattis $checker $work/kattis" "kattis $checker $work/kattis10 --score-scale=10"; do
    read -r -a words <<<"$install"
    got=$("$adapter" --install "${words[@]}") || fail "adapter --install $install"
    protocol=${words[0]}
    [[ ${words[3]:-} == --points-exit-0 ]] && protocol=testlib0
    [[ ${words[3]:-} == --score-scale=10 ]] && protocol=kattis10
    same "--install $install prints the file it wrote" "$got" "$(installed "$protocol" "$checker")"
    [[ -x $got && ! -L $got ]] || fail "$got is no executable file"
  done
done

# ---- What each protocol shows for one verdict of the kit.

fraction() { if (($1 == 10)); then echo 1.0; else echo "0.$1"; fi; }
xml_outcome() {
  case $1 in
  accepted) echo accepted ;; points) echo points ;; wa) echo wrong-answer ;; wof) echo presentation-error ;;
  *) echo fail ;;
  esac
}

# Sets kind (accepted, points, wa, wof, fail), score, line (the message line
# the protocols show) and plain (the message without its verdict word) from
# the kit checker's exit code and record.
verdict_of() { # checker exit first-record-line second-record-line
  local checker=$1 code=$2 first=$3 second=$4
  line=$first score=0
  if [[ $checker == scorer ]]; then
    case $code:$first in
    0:"ok "*) kind=accepted score=10 ;;
    0:"points "*) kind=points score=$second ;;
    1:"wrong answer "*) kind=wa ;;
    2:"wrong output format "*) kind=wof ;;
    *) kind=fail ;;
    esac
    plain=${first#ok } plain=${plain#points } plain=${plain#wrong answer } plain=${plain#wrong output format }
    return
  fi
  plain=$first
  case $code:$first in
  1:*) kind=accepted score=10 line="ok $first" ;;
  0:"Wrong Answer") kind=wa line="wrong answer $first" ;;
  0:"Can not open player's output file!") kind=wof line="wrong output format $first" ;;
  *) kind=fail ;;
  esac
}

# Runs the check `checker in out ans` (from the current folder) under every
# protocol, expecting kind, score, line and plain.
check_protocols() { # label checker in out ans
  local label=$1 checker=$2 in=$3 out=$4 ans=$5 err status got
  local testlib_status=(accepted:0 points:7 wa:1 wof:2 fail:3)
  local want_status=3
  for pair in "${testlib_status[@]}"; do [[ ${pair%%:*} == "$kind" ]] && want_status=${pair#*:}; done

  err=$("$(installed testlib "$checker")" "$in" "$out" "$ans" "$work/report" 2>&1 >/dev/null)
  status=$?
  same "$label: testlib exit" "$status" "$want_status"
  if [[ $kind == fail ]]; then
    same "$label: testlib says FAIL" "${err:0:5}" "FAIL "
  else
    same "$label: testlib standard error" "$err" "$line"
    same "$label: testlib report" "$(cat "$work/report"; echo .)" "$plain."
    "$(installed testlib "$checker")" "$in" "$out" "$ans" "$work/report" -appes 2>/dev/null
    if [[ $checker == scorer ]]; then
      EVAL_RECORD=$work/scorer.record "$scorer" "$in" "$out" "$ans" "$work/scorer.xml" -appes
      same "$label: testlib XML report is scorer's" "$(cat "$work/report")" "$(cat "$work/scorer.xml")"
    else
      same "$label: testlib XML report" "$(cat "$work/report")" \
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"$(xml_outcome "$kind")\">$plain</result>"
    fi
  fi
  if [[ $kind == points ]]; then
    err=$("$(installed testlib0 "$checker")" "$in" "$out" "$ans" 2>&1 >/dev/null)
    same "$label: testlib points as exit 0" "$?:$err" "0:$line"
  fi

  got=$("$(installed cms "$checker")" "$in" "$ans" "$out" 2>"$work/cms.err")
  status=$?
  if [[ $kind == fail ]]; then
    [[ $status != 0 && -z $got ]] || fail "$label: CMS gave exit $status and '$got' for a failed check"
  else
    same "$label: CMS exit, score" "$status $got" "0 $(fraction "$score")"
    same "$label: CMS standard error" "$(cat "$work/cms.err")" "$line"
  fi

  [[ -e $out ]] || return 0 # Kattis always gives the output on standard input
  for scale in 1 10; do
    local feedback=$work/feedback$scale/ protocol=kattis
    ((scale == 10)) && protocol=kattis10
    rm -rf "$feedback" && mkdir "$feedback"
    "$(installed $protocol "$checker")" "$in" "$ans" "$feedback" extra arguments <"$out" >/dev/null 2>&1
    status=$?
    if [[ $kind == fail ]]; then
      [[ $status != 42 && $status != 43 ]] || fail "$label: Kattis gave $status for a failed check"
      same "$label: Kattis score.txt of a failed check (scale $scale)" "$(cat "$feedback/score.txt")" \
        "$( ((scale == 1)) && fraction 0 || echo 0)"
      continue
    fi
    local want_score=$score
    ((scale == 1)) && want_score=$(fraction "$score")
    local want=43
    [[ $kind == accepted ]] && want=42
    same "$label: Kattis exit, score.txt (scale $scale)" "$status $(cat "$feedback/score.txt")" "$want $want_score"
    same "$label: Kattis judgemessage.txt" "$(cat "$feedback/judgemessage.txt")" "$line"
  done
}

# ---- Every check of the bundled examples.

examples_checked=0
flush() {
  [[ -n $header ]] || return 0
  read -r -a words <<<"$header"
  local checker=${words[0]}
  # Checks with a report file leave another record; the testlib protocol's
  # report is checked on every check below.
  [[ " ${checkers[*]} " == *" $checker "* && ${#words[@]} == 4 ]] || return 0
  verdict_of "$checker" "$code" "${record[0]:-}" "${record[1]:-}"
  cd "$folder" && check_protocols "${folder##*/}: $header" "$checker" "${words[1]}" "${words[2]}" "${words[3]}"
  cd "$work" || exit 2
  examples_checked=$((examples_checked + 1))
}
for expected in "$examples"/*/expected.txt; do
  folder=${expected%/expected.txt}
  header='' code='' record=()
  while IFS= read -r text || [[ -n $text ]]; do
    case $text in
    "#"*) ;;
    "== "*)
      flush
      header=${text#== } code='' record=()
      ;;
    "exit "*) if [[ -z $code ]]; then code=${text#exit }; else record+=("$text"); fi ;;
    "") ;;
    *) record+=("$text") ;;
    esac
  done <"$expected"
  flush
done
blocks=$(cat "$examples"/*/expected.txt | grep -cE "^== ($(IFS='|'; echo "${checkers[*]}"))( [^ ]+){3}$")
same "examples checked under every protocol" "$examples_checked" "$blocks"

# ---- The faults of a check: never a verdict against the contestant.

squares=$examples/squares sums=$examples/sum-comparator
printf 'not a program\n' >"$work/bogus.txt"
kind=fail
check_protocols "scorer fails (exit 3)" scorer "$work/bogus.txt" "$squares/right.out" "$squares/answer.txt"
check_protocols "the jury's answer is missing" lines_integers "$sums/input.txt" "$sums/right.out" "$work/no-answer"
kind=wof score=0 line="wrong output format Can not open player's output file!" plain="Can not open player's output file!"
check_protocols "the contestant's output is missing" lines_integers "$sums/input.txt" "$work/no-output" "$sums/answer.txt"

kind=fail
TMPDIR=$work/no-such-folder check_protocols "no private directory can be made" scorer \
  "$squares/program.txt" "$squares/right.out" "$squares/answer.txt"

"$(installed kattis scorer)" "$squares/program.txt" "$squares/answer.txt" "$work/no-feedback/" \
  <"$squares/right.out" >/dev/null 2>&1
status=$?
[[ $status != 42 && $status != 43 ]] || fail "Kattis without its feedback folder gave $status"

# Wrong command lines are the judge's: testlib 3, CMS non-zero, Kattis neither 42 nor 43.
"$(installed testlib scorer)" "$squares/program.txt" "$squares/right.out" 2>/dev/null
same "testlib with two arguments" "$?" 3
"$(installed testlib scorer)" a b c d -xml 2>/dev/null
same "testlib with a fifth argument other than -appes" "$?" 3
"$(installed cms scorer)" "$squares/program.txt" "$squares/answer.txt" >/dev/null 2>&1 && fail "CMS with two arguments exits 0"
"$(installed kattis scorer)" "$squares/program.txt" "$squares/answer.txt" </dev/null >/dev/null 2>&1
status=$?
[[ $status != 42 && $status != 43 ]] || fail "Kattis with two arguments gave $status"

# A damaged installed file (its choices name no checker) fails in every protocol.
for protocol in testlib cms kattis; do
  damaged=$work/damaged-$protocol
  cp "$(installed $protocol scorer)" "$damaged"
  perl -pi -e "s/choices:\\x00$protocol scorer/choices:\\x00$protocol scorex/" "$damaged"
  cmp -s "$damaged" "$(installed $protocol scorer)" && fail "could not damage the $protocol file"
  "$damaged" "$squares/program.txt" "$squares/answer.txt" "$squares/right.out" </dev/null >/dev/null 2>&1
  same "a damaged $protocol file" "$?" 3
done

# The adapter as built carries no choices: it says how to install it.
"$adapter" a b c >/dev/null 2>&1
same "the adapter as built, called as a checker" "$?" 2
"$adapter" --install cms no_such_checker "$work/refused" 2>/dev/null
same "--install with an unknown checker" "$?:$([[ -e $work/refused ]] && echo written)" "2:"
"$adapter" --install cms scorer "$work/refused" --score-scale=10 2>/dev/null
same "--install with another protocol's option" "$?:$([[ -e $work/refused ]] && echo written)" "2:"

same "private directories left under TMPDIR" "$(ls -A "$TMPDIR")" ""
echo "$passed passed, $failed failed"
((failed == 0))
