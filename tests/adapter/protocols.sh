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
# Kattis packages in three modes: pass-fail, scoring from 0 to 1, scoring from 0 to 10.
kattis_modes=(kattis kattis-scoring kattis-scoring10)
installed() { # protocol checker -> path of the installed file
  case $1 in
  testlib | testlib0) echo "$work/$1/$2/checker" ;;
  cms) echo "$work/cms/$2/check/checker" ;;
  kattis*) echo "$work/$1/output_validators/$2/run" ;;
  esac
}
input_validator() { echo "$work/$1/input_format_validators/machine-program/run"; }
for protocol in testlib testlib0 cms "${kattis_modes[@]}"; do
  for checker in "${checkers[@]}"; do mkdir -p "$work/$protocol/$checker"; done
done
for checker in "${checkers[@]}"; do
  for install in "testlib $checker $work/testlib/$checker" "testlib $checker $work/testlib0/$checker/ --points-exit-0" \
    "cms $checker $work/cms/$checker" "kattis $checker $work/kattis" "kattis $checker $work/kattis-scoring/ --scoring" \
    "kattis $checker $work/kattis-scoring10 --score-scale=10 --scoring"; do
    read -r -a words <<<"$install"
    got=$("$adapter" --install "${words[@]}") || fail "adapter --install $install"
    protocol=${words[2]#"$work/"} protocol=${protocol%%/*}
    want=$(installed "$protocol" "$checker")
    if [[ $protocol == kattis* ]]; then
      want="${want%/run}/build"$'\n'"$want"
      [[ $checker == scorer ]] && want+=$'\n'"$(dirname "$(input_validator "$protocol")")/build"$'\n'"$(input_validator "$protocol")"
    fi
    same "--install $install prints the files it wrote" "$got" "$want"
    while IFS= read -r file; do
      [[ -x $file && ! -L $file ]] || fail "$file is no executable file"
    done <<<"$got"
  done
done
# problemtools takes a folder as a program only when it holds an executable
# build, which it runs in the folder before run; it must succeed.
for mode in "${kattis_modes[@]}"; do
  for folder in "$work/$mode"/output_validators/* "$work/$mode"/input_format_validators/*; do
    (cd "$folder" && ./build >/dev/null 2>&1)
    same "$folder/build exits 0" "$?" 0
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
    same "$label: CMS standard error" "$(cat "$work/cms.err")" "$(ascii "$line")"
  fi

  [[ -e $out ]] || return 0 # Kattis always gives the output on standard input
  for mode in "${kattis_modes[@]}"; do
    kattis_run "$label ($mode)" "$mode" "$checker" "$in" "$ans" "$out"
    [[ $kind == fail ]] && continue
    same "$label: Kattis judgemessage.txt ($mode)" "$(cat "$work/feedback/judgemessage.txt")" "$(ascii "$line")"
  done
}

# One Kattis check: exit status and score.txt as the mode asks for the
# expected kind and score. Pass-fail: 42 for full marks, 43 otherwise, never
# a score.txt. Scoring: 42 with the score for any score above 0, 43 without
# score.txt for nothing. A judge error: neither, and no score.txt.
kattis_run() { # label mode checker in ans out
  local label=$1 mode=$2 checker=$3 in=$4 ans=$5 out=$6 feedback=$work/feedback/ status got want
  rm -rf "$feedback" && mkdir "$feedback"
  "$(installed "$mode" "$checker")" "$in" "$ans" "$feedback" -extra --flags <"$out" >/dev/null 2>&1
  status=$?
  got="$status $(cat "$feedback/score.txt" 2>/dev/null || echo none)"
  if [[ $kind == fail ]]; then
    [[ $status != 42 && $status != 43 && ! -e $feedback/score.txt ]] ||
      fail "$label: Kattis gave '$got' for a failed check"
    return
  fi
  want="43 none"
  case $mode:$kind in
  *:accepted) want="42 none" ;;
  esac
  if [[ $mode == kattis-scoring* ]] && [[ $kind == accepted || $kind == points ]] && ((score > 0)); then
    want="42 $(if [[ $mode == kattis-scoring10 ]]; then echo "$score"; else fraction "$score"; fi)"
  fi
  same "$label: Kattis exit, score.txt" "$got" "$want"
}

# The text as the adapter shows it to CMS and in Kattis's feedback: every
# byte outside printable ASCII as \xHH.
ascii() {
  local text=$1 out='' c i code
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    printf -v code '%d' "'$c"
    ((code < 0)) && code=$((code + 256))
    if ((code >= 32 && code < 127)); then out+=$c; else printf -v c '\\x%02x' "$code" && out+=$c; fi
  done
  printf '%s' "$out"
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
  check_package_rules "${folder##*/}" "$checker" "${words[1]}" "${words[3]}"
  cd "$work" || exit 2
  examples_checked=$((examples_checked + 1))
}

# What verifyproblem asks of a package beyond its submissions, once for each
# test of an example (from its folder): junk outputs (an empty file, the
# bytes 0 to 255) judged as the kit's checker judges them, so rejected with
# 43 wherever it gives no points, and never a judge error; the test's input
# accepted by the input format validator. (Its other rule, a .ans with full
# marks accepted, is every accepted check above.)
declare -A package_checked
printf '' >"$work/junk-empty"
for ((b = 0; b < 256; b++)); do printf "\\x$(printf %02x "$b")"; done >"$work/junk-bytes"
check_package_rules() { # example checker in ans
  local example=$1 checker=$2 in=$3 ans=$4 junk mode code
  [[ -z ${package_checked[$example $checker $in $ans]:-} ]] || return 0
  package_checked[$example $checker $in $ans]=1
  for junk in junk-empty junk-bytes; do
    kind=wa score=0
    if [[ $checker == scorer ]]; then
      EVAL_RECORD=$work/junk.record "$scorer" "$in" "$work/$junk" "$ans"
      code=$?
      verdict_of scorer "$code" "$(sed -n 1p "$work/junk.record")" "$(sed -n 2p "$work/junk.record")"
    fi
    [[ $kind != fail ]] || fail "$example: scorer fails on $junk"
    for mode in "${kattis_modes[@]}"; do
      kattis_run "$example: $checker $in on $junk ($mode)" "$mode" "$checker" "$in" "$ans" "$work/$junk"
    done
  done
  [[ $checker == scorer ]] || return 0
  for mode in "${kattis_modes[@]}"; do
    "$(input_validator "$mode")" --some flags <"$in" >/dev/null 2>&1
    same "$example: the input format validator ($mode) accepts $in" "$?" 42
  done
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

# A malformed program is the one input the input format validator rejects,
# with 43 and scorer's own message, on its standard output for verifyproblem.
for program in "not a program" "GETC 1" "$(printf 'halt\n%.0s' {1..10001})"; do
  printf '%s\n' "$program" >"$work/malformed.txt"
  EVAL_RECORD=$work/malformed.record "$scorer" "$work/malformed.txt" /dev/null /dev/null
  want=$(head -n 1 "$work/malformed.record")
  want=${want#FAIL } want=${want% ("$work/malformed.txt")}
  got=$("$(input_validator kattis)" <"$work/malformed.txt" 2>/dev/null)
  status=$?
  same "the input format validator on '${program:0:20}'" "$status ${got% (/dev/stdin)}" "43 $want"
done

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
  perl -pi -e "s/(choices:\\x00[0-9a-f]{16} )$protocol scorer/\\1$protocol scorex/" "$damaged"
  cmp -s "$damaged" "$(installed $protocol scorer)" && fail "could not damage the $protocol file"
  "$damaged" "$squares/program.txt" "$squares/answer.txt" "$squares/right.out" </dev/null >/dev/null 2>&1
  same "a damaged $protocol file" "$?" 3
done

# Too few open files are the judge's limit: under every limit a check gives
# its true verdict or a judge error, never another verdict. Only for a
# statically linked adapter: under a low limit a dynamic loader, or a
# sanitizer's runtime, fails before the adapter runs.
if readelf -l "$adapter" 2>/dev/null | grep -q 'program interpreter'; then
  echo "SKIP (a part): the adapter is linked dynamically; the limits on open files are those of the static build"
else
  cd "$squares" || exit 2
  testlib_scorer=$(installed testlib scorer) testlib_comparator=$(installed testlib lines_integers)
  kattis_scorer=$(installed kattis-scoring scorer) cms_comparator=$(installed cms lines_integers)
  # Each under its limit in a subshell whose streams are open before the limit.
  for ((files = 3; files <= 32; files++)); do
    got=$( (ulimit -n "$files" && exec "$testlib_scorer" program.txt partly-wrong.out answer.txt) 2>/dev/null; echo $?)
    [[ $got == 7 || $got == 3 ]] || fail "testlib, scorer under ulimit -n $files: exit $got"
    got=$( (ulimit -n "$files" && exec "$testlib_comparator" "$sums/input.txt" "$sums/right.out" "$sums/answer.txt") \
      2>/dev/null; echo $?)
    [[ $got == 0 || $got == 3 ]] || fail "testlib, lines_integers under ulimit -n $files: exit $got"
    rm -rf "$work/feedback" && mkdir "$work/feedback"
    (ulimit -n "$files" && exec "$kattis_scorer" program.txt answer.txt "$work/feedback/") <partly-wrong.out >/dev/null 2>&1
    got="$? $(cat "$work/feedback/score.txt" 2>/dev/null)"
    [[ $got == "42 0.8" || $got == "1 " ]] || fail "Kattis, scorer under ulimit -n $files: '$got'"
    got=$( (ulimit -n "$files" && exec "$cms_comparator" "$sums/input.txt" "$sums/answer.txt" "$sums/wrong.out") \
      2>/dev/null; echo " $?")
    [[ $got == $'0.0\n 0' || ($got == " "* && $got != " 0") ]] || fail "CMS, lines_integers under ulimit -n $files: '$got'"
  done
  got=$( (ulimit -n 64 && exec "$testlib_scorer" program.txt partly-wrong.out answer.txt) 2>/dev/null; echo $?)
  same "testlib, scorer with enough open files" "$got" 7
  cd "$work" || exit 2
fi

# problem.yaml's validation against the mode: a warning, and the install goes on.
for install in "custom score:" "custom:--scoring" "custom: --score-scale=1" "default:" "custom score:--scoring"; do
  validation=${install%%:*} option=${install#*:}
  rm -rf "$work/yaml" && mkdir "$work/yaml"
  printf 'name: x\nvalidation: %s   # a comment\n' "$validation" >"$work/yaml/problem.yaml"
  err=$("$adapter" --install kattis scorer "$work/yaml" $option 2>&1 >/dev/null)
  status=$?
  want=warned
  [[ $validation == custom && $option != --scoring* ]] && want=quiet
  [[ $validation == "custom score" && $option == --scoring ]] && want=quiet
  same "--install kattis $option beside validation: $validation" \
    "$status $([[ $err == *warning* ]] && echo warned || echo quiet) $([[ -x $work/yaml/output_validators/scorer/run ]] && echo installed)" \
    "0 $want installed"
done

"$adapter" --install kattis scorer "$work/refused" --score-scale=10 2>/dev/null
same "--install with --score-scale=10 but pass-fail" "$?:$([[ -e $work/refused ]] && echo written)" "2:"
"$adapter" --install cms no_such_checker "$work/refused" 2>/dev/null
same "--install with an unknown checker" "$?:$([[ -e $work/refused ]] && echo written)" "2:"
"$adapter" --install cms scorer "$work/refused" --score-scale=10 2>/dev/null
same "--install with another protocol's option" "$?:$([[ -e $work/refused ]] && echo written)" "2:"

same "private directories left under TMPDIR" "$(ls -A "$TMPDIR")" ""
echo "$passed passed, $failed failed"
((failed == 0))
