#!/usr/bin/env bash
# 1000 checks through installed adapters, 64 at a time, as the user nobody,
# on a /tmp that holds a stale record of another user (root's): every check
# must give its own verdict, none may be refused or fail, and the stale
# record must stay as it was. As DOMjudge runs its compare programs: as an
# unprivileged user, in parallel on one host.
#
# Usage: concurrent.sh ADAPTER EXAMPLES_DIR
# Exits 77 (skipped) where the stale record cannot be planted in a private
# /tmp (not root, no mount namespaces) or nobody cannot be switched to, and
# in a cross build run under an emulator (KIT_EMULATOR set).
set -euo pipefail
export LC_ALL=C
[ -z "${KIT_EMULATOR:-}" ] ||
  { echo "SKIP: the installed adapters are started as a judging system starts them, which cannot under an emulator"; exit 77; }
adapter=$(realpath "$1") examples=$(realpath "$2")
checks=1000 at_once=64

if ! why=$(unshare --mount --propagation private true 2>&1); then
  echo "SKIP: the stale record is planted in a private /tmp, which needs a mount namespace (root): $why"
  exit 77
fi
if [[ ! -x /usr/bin/setpriv ]] || ! /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  echo "SKIP: cannot switch to the user nobody with setpriv"
  exit 77
fi

stage=$(mktemp -d /var/tmp/kit-concurrent-XXXXXX)
trap 'rm -rf "$stage"' EXIT
for checker in scorer lines_integers; do
  for install in "testlib testlib" "kattis kattis" "kattis-scoring kattis --scoring"; do
    read -r name protocol option <<<"$install"
    mkdir "$stage/$name-$checker"
    "$adapter" --install $protocol $checker "$stage/$name-$checker" $option >/dev/null
  done
done
cp -r "$examples/squares" "$examples/sum-comparator" "$stage/"
mkdir "$stage/results"
chmod -R a+rX "$stage"
chown 65534:65534 "$stage/results"

# The checks, one a line: protocol, checker, folder, output, and what the
# judging system must read: testlib's exit status and message line, or
# Kattis's exit status and score.txt (none when there is none), pass-fail
# or scoring.
cat >"$stage/kinds" <<'EOF'
testlib scorer squares right.out 0 ok there are 12 lines "ok"
testlib scorer squares partly-wrong.out 7 points 0.80 there are 8 lines "ok"
testlib scorer squares extra.out 2 wrong output format Extra information in the output file
testlib lines_integers sum-comparator right.out 0 ok Right output!!!
testlib lines_integers sum-comparator wrong.out 1 wrong answer Wrong Answer
kattis scorer squares right.out 42 none
kattis scorer squares partly-wrong.out 43 none
kattis-scoring scorer squares partly-wrong.out 42 0.8
kattis-scoring scorer squares short.out 43 none
kattis lines_integers sum-comparator right.out 42 none
kattis-scoring lines_integers sum-comparator right.out 42 1.0
kattis-scoring lines_integers sum-comparator wrong.out 43 none
EOF
kinds=$(wc -l <"$stage/kinds")

# One check: its number picks its kind; the result file holds what the
# judging system read.
cat >"$stage/check_one" <<'EOF'
#!/usr/bin/env bash
stage=$1 n=$2
read -r protocol checker folder output _ <<<"$(sed -n "$((n % $(wc -l <"$stage/kinds") + 1))p" "$stage/kinds")"
cd "$stage/$folder"
in=program.txt
[[ $checker == scorer ]] || in=input.txt
case $protocol in
testlib)
  message=$("$stage/testlib-$checker/checker" "$in" "$output" answer.txt 2>&1 >/dev/null)
  echo "$? $message" >"$stage/results/$n"
  ;;
kattis*)
  feedback=$stage/results/feedback-$n/
  mkdir "$feedback"
  "$stage/$protocol-$checker/output_validators/$checker/run" "$in" answer.txt "$feedback" <"$output" >/dev/null 2>&1
  status=$?
  echo "$status $(cat "$feedback/score.txt" 2>/dev/null || echo none)" >"$stage/results/$n"
  rm -r "$feedback"
  ;;
esac
EOF
chmod a+rx "$stage/check_one"

unshare --mount --propagation private -- bash -c '
  set -euo pipefail
  stage=$1 checks=$2 at_once=$3
  mount -t tmpfs tmpfs /tmp
  printf "ok a stale record of root\n10\n" >/tmp/_eval.score
  chmod 0644 /tmp/_eval.score
  start=$(date +%s%N)
  seq 0 $((checks - 1)) | setpriv --reuid=65534 --regid=65534 --clear-groups \
    xargs -P "$at_once" -n 1 "$stage/check_one" "$stage"
  end=$(date +%s%N)
  echo "$checks checks, $at_once at a time, as nobody: $(((end - start) / 1000000)) ms"
  [ "$(cat /tmp/_eval.score)" = "$(printf "ok a stale record of root\n10")" ] || { echo "FAIL: the stale record changed"; exit 1; }
  left=$(ls -A /tmp | grep -v "^_eval.score$" || true)
  [ -z "$left" ] || { echo "FAIL: left in /tmp: $left"; exit 1; }' sh "$stage" "$checks" "$at_once"

mapfile -t kind_lines <"$stage/kinds"
mismatches=0 refusals=0
for ((n = 0; n < checks; n++)); do
  read -r protocol _ _ _ want <<<"${kind_lines[n % kinds]}"
  got=missing
  [[ -e $stage/results/$n ]] && got=$(<"$stage/results/$n")
  status=${got%% *}
  # A judge error: testlib's 3, Kattis's anything but 42 and 43.
  if [[ $got == missing || ($protocol == testlib && $status == 3) ||
    ($protocol == kattis* && $status != 42 && $status != 43) ]]; then
    refusals=$((refusals + 1))
  fi
  if [[ $got != "$want" ]]; then
    mismatches=$((mismatches + 1))
    ((mismatches > 5)) || echo "FAIL: check $n gave '$got', want '$want'"
  fi
done
echo "mismatches $mismatches, refusals or failures $refusals"
((mismatches == 0 && refusals == 0))
