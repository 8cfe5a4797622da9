#!/usr/bin/env bash
# Installed adapters run by root against a second local user, nobody, who
# plants files where the judging system lets anyone write, and the faults of
# a damaged or mistaken installation. Each case is an attack that once
# forged, redirected or lost a verdict: a judging system must read a judge
# error or the true verdict, and no file outside the check may change.
#
# Usage: attacks.sh ADAPTER EXAMPLES_DIR
# Exits 77 (skipped) when not run as root, when nobody cannot be switched
# to, and in a cross build run under an emulator (KIT_EMULATOR set).
set -uo pipefail
export LC_ALL=C
[ -z "${KIT_EMULATOR:-}" ] ||
  { echo "SKIP: the installed adapters are started as a judging system starts them, which cannot under an emulator"; exit 77; }
(($(id -u) == 0)) || { echo "SKIP: the attacks are made by nobody against a judge that runs as root"; exit 77; }
if [[ ! -x /usr/bin/setpriv ]] || ! /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  echo "SKIP: cannot switch to the user nobody with setpriv"
  exit 77
fi
adapter=$(realpath "$1") examples=$(realpath "$2")
work=$(mktemp -d /var/tmp/kit-attacks-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
export TMPDIR=$work/tmp
mkdir -m 0700 "$TMPDIR"
squares=$examples/squares

passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
same() { # label got want
  if [[ $2 == "$3" ]]; then passed=$((passed + 1)); else fail "$1: got '$2', want '$3'"; fi
}
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
judge_error() { # label status: a Kattis-style system reads neither 42 nor 43
  if [[ $2 != 42 && $2 != 43 ]]; then passed=$((passed + 1)); else fail "$1: exit $2, a verdict"; fi
}

for mode in pass-fail scoring; do
  mkdir "$work/$mode"
  option=()
  [[ $mode == scoring ]] && option=(--scoring)
  "$adapter" --install kattis scorer "$work/$mode" "${option[@]}" >/dev/null || fail "--install kattis ($mode)"
done
mkdir "$work/testlib" "$work/cms"
"$adapter" --install testlib scorer "$work/testlib" >/dev/null || fail "--install testlib"
"$adapter" --install cms scorer "$work/cms" >/dev/null || fail "--install cms"

# ---- The feedback folder is the judging system's: DOMjudge makes it mode
# 0777, owned by its own user. What another user plants there is refused,
# and nothing is written through it.

victims=$work/victims
mkdir "$victims"
# One case a line: the mode, the file nobody plants, and how.
plants="pass-fail judgemessage.txt symlink
scoring judgemessage.txt symlink
scoring score.txt symlink
pass-fail score.txt symlink
scoring score.txt writable
pass-fail score.txt writable
scoring judgemessage.txt writable
pass-fail judgemessage.txt fifo"
while read -r mode name how; do
  feedback=$work/feedback-$mode-$name-$how/
  mkdir "$feedback"
  chmod 0777 "$feedback"
  printf 'precious\n' >"$victims/$name"
  case $how in
  symlink) as_nobody ln -s "$victims/$name" "$feedback$name" ;;
  writable) as_nobody sh -c 'umask 0; printf "1.0\n" >"$1"' sh "$feedback$name" ;;
  fifo) as_nobody mkfifo -m 0666 "$feedback$name" ;;
  esac
  # A bound, so that a check blocked on the FIFO fails instead of hanging.
  (cd "$squares" && timeout 20 "$work/$mode/output_validators/scorer/run" program.txt answer.txt "$feedback" \
    <partly-wrong.out >/dev/null 2>&1)
  status=$?
  judge_error "$mode, nobody's $how $name in the feedback folder" "$status"
  [[ $status != 124 ]] || fail "$mode, nobody's $how $name: the check did not end"
  same "$mode, nobody's $how $name: the file it points at" "$(cat "$victims/$name")" precious
  [[ $how != writable ]] || same "$mode, nobody's writable $name is not written into" "$(cat "$feedback$name")" 1.0
done <<<"$plants"

# The folder itself, as DOMjudge makes it, holds no threat: the check runs.
feedback=$work/feedback-clean/
mkdir "$feedback" && chmod 0777 "$feedback" && chown 65534:65534 "$feedback"
(cd "$squares" && "$work/scoring/output_validators/scorer/run" program.txt answer.txt "$feedback" <partly-wrong.out \
  >/dev/null 2>&1)
same "a feedback folder of mode 0777 of another user" "$? $(cat "$feedback/score.txt")" "42 0.8"

# ---- TMPDIR, where each check makes its private folder, must be a folder
# no other user controls: else another user could swap the folder for a
# symlink mid-check. A judge error naming TMPDIR, in every protocol.

mkdir "$work/nobodys-tmp" "$work/open-tmp"
chown 65534:65534 "$work/nobodys-tmp"
chmod 0777 "$work/open-tmp"
for tmp in nobodys-tmp open-tmp; do
  err=$(cd "$squares" && TMPDIR=$work/$tmp "$work/testlib/checker" program.txt right.out answer.txt 2>&1)
  status=$?
  same "testlib under the TMPDIR $tmp" "$status ${err:0:5}" "3 FAIL "
  [[ $err == *TMPDIR* ]] && passed=$((passed + 1)) || fail "testlib under the TMPDIR $tmp does not name TMPDIR: $err"
  out=$(cd "$squares" && TMPDIR=$work/$tmp "$work/cms/check/checker" program.txt answer.txt right.out 2>/dev/null)
  status=$?
  [[ $status != 0 && -z $out ]] && passed=$((passed + 1)) || fail "CMS under the TMPDIR $tmp: exit $status, '$out'"
  mkdir -p "$work/feedback-$tmp"
  (cd "$squares" && TMPDIR=$work/$tmp "$work/scoring/output_validators/scorer/run" program.txt answer.txt \
    "$work/feedback-$tmp/" <right.out >/dev/null 2>&1)
  judge_error "Kattis under the TMPDIR $tmp" "$?"
  same "Kattis under the TMPDIR $tmp: score.txt" "$(ls "$work/feedback-$tmp")" judgemessage.txt
  same "nothing left in the TMPDIR $tmp" "$(ls -A "$work/$tmp")" ""
done

# ---- A signal that ends an adapter mid-check (a judging system's time
# limit, a hang-up) ends its checker first and removes its private folder;
# the adapter then ends as its protocol's judge error. The checker is held
# in the check by a FIFO as the contestant's output, whose writer (this
# script) writes nothing.

mkfifo "$work/held"
exec {held}<>"$work/held"
for signal in TERM HUP INT; do
  cd "$squares" || exit 2
  "$work/testlib/checker" program.txt "$work/held" answer.txt 2>"$work/signal.err" &
  adapter_pid=$!
  cd "$work" || exit 2
  checker_pid='' tries=0
  while [[ -z $checker_pid ]] && ((tries++ < 1000)); do
    checker_pid=$(pgrep -P "$adapter_pid") || sleep 0.01
  done
  [[ -n $checker_pid ]] || fail "SIG$signal: no checker started"
  kill -s "$signal" "$adapter_pid"
  tries=0
  while kill -0 "$adapter_pid" 2>/dev/null && ((tries++ < 1000)); do sleep 0.01; done
  kill -0 "$adapter_pid" 2>/dev/null && { fail "SIG$signal did not end the adapter"; kill -KILL "$adapter_pid"; }
  wait "$adapter_pid"
  same "SIG$signal mid-check: testlib's exit, standard error" "$? $(head -c 5 "$work/signal.err")" "3 FAIL "
  if [[ -n $checker_pid ]] && kill -0 "$checker_pid" 2>/dev/null; then
    fail "SIG$signal mid-check left the checker running"
    kill -KILL "$checker_pid"
  fi
  same "SIG$signal mid-check: private folders left" "$(ls -A "$TMPDIR")" ""
  rm -rf "${TMPDIR:?}"/*
done
exec {held}>&-

# SIGPIPE when the adapter writes its verdict to a standard error whose
# reader is gone: a FIFO opened for reading and writing, then left with
# writers only.
mkfifo "$work/no-reader"
exec {both}<>"$work/no-reader" {writer}>"$work/no-reader"
exec {both}<&-
(cd "$squares" && "$work/testlib/checker" program.txt right.out answer.txt 2>&"$writer")
same "SIGPIPE on standard error: testlib's exit" "$?" 3
exec {writer}>&-
same "SIGPIPE on standard error: private folders left" "$(ls -A "$TMPDIR")" ""
rm -rf "${TMPDIR:?}"/*

# ---- A damaged installed file is a judge error in every protocol, never
# the usage of the adapter as built (exit 2, which testlib-style systems
# read as a wrong output format).

damage() { # file offset-after-marker byte
  perl -0777 -pi -e "s/(regmachine-kit adapter choices:\\x00.{$2})./\${1}\\x{$3}/s" "$1"
}
mkdir "$work/feedback-damaged"
for protocol in testlib cms kattis; do
  case $protocol in
  testlib) file=$work/testlib/checker args=(program.txt right.out answer.txt) ;;
  cms) file=$work/cms/check/checker args=(program.txt answer.txt right.out) ;;
  kattis) file=$work/pass-fail/output_validators/scorer/run args=(program.txt answer.txt "$work/feedback-damaged/") ;;
  esac
  for where in "0 00" "0 61" "20 00" "30 7a" "200 41"; do
    read -r offset byte <<<"$where"
    cp "$file" "$work/damaged"
    damage "$work/damaged" "$offset" "$byte"
    cmp -s "$file" "$work/damaged" && { fail "could not damage the $protocol file at $offset"; continue; }
    err=$(cd "$squares" && "$work/damaged" "${args[@]}" <right.out 2>&1 >/dev/null)
    same "$protocol, the choices damaged at byte $offset" "$? ${err:0:5}" "3 FAIL "
  done
done

# ---- The adapter as built judges nothing: called as a checker, it fails as
# a checker fails; its own option errors stay exit 2.

err=$("$adapter" program.txt right.out answer.txt 2>&1 >/dev/null)
same "the adapter as built, called as a checker" "$? ${err:0:5}" "3 FAIL "
"$adapter" --no-such-option 2>/dev/null
same "the adapter as built, an unknown option" "$?" 2

# ---- --install writes into the package folder it is given, and nowhere else.

if [[ ! -e /checker ]]; then
  "$adapter" --install testlib scorer "" >/dev/null 2>&1
  status=$?
  if [[ -e /checker ]]; then
    rm -f /checker
    fail "--install testlib scorer \"\" wrote /checker"
  fi
  same "--install into an empty folder name" "$status" 2
fi
"$adapter" --install kattis scorer "$work/no-such-package" >/dev/null 2>&1
same "--install into a folder that does not exist" "$? $([[ -e $work/no-such-package ]] && echo made)" "2 "
mkdir "$work/slashes"
same "--install prints its path with single slashes" "$("$adapter" --install cms scorer "$work//slashes//")" \
  "$work/slashes/check/checker"

same "private directories left under TMPDIR" "$(ls -A "$TMPDIR")" ""
echo "$passed passed, $failed failed"
((failed == 0))
