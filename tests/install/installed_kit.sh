#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks an example task with the
# installed scorer and a comparator, in a private /tmp when the test may make
# one (root), else on the real record (the CTest lock keeps that to one test).
#   installed_kit.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d /var/tmp/kit-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in scorer run lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact \
               lines_integers line_integers one_integer assemble trace; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
  [ -f "$prefix/share/man/man1/$program.1" ] || fail "man1/$program.1 not installed"
done
for document in machine-language.md assembly.md; do
  [ -f "$prefix/share/doc/regmachine_judging_kit/$document" ] || fail "$document not installed"
done

# Runs a checker; prints its exit code, then the record.
check() {
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    mkdir -p "$prefix/tmp"
    unshare --mount --propagation private sh -c \
      'mount --bind "$0" /tmp && { "$@"; echo "exit $?"; cat /tmp/_eval.score; }' "$prefix/tmp" "$@"
  else
    rm -f /tmp/_eval.score
    { "$@"; echo "exit $?"; cat /tmp/_eval.score; }
  fi
}

squares=$source/examples/squares
got=$(check "$prefix/bin/scorer" "$squares/program.txt" "$squares/right.out" "$squares/answer.txt")
[ "$got" = $'exit 0\nok there are 12 lines "ok"\n10' ] || fail "installed scorer gave: $got"

printf '1 2 3\n' > "$prefix/out"
printf '1\n2\n3\n' > "$prefix/ans"
got=$(check "$prefix/bin/lines_integers" /dev/null "$prefix/out" "$prefix/ans")
[ "$got" = $'exit 1\nRight output!!!\n10' ] || fail "installed lines_integers gave: $got"
echo "installed kit works"
