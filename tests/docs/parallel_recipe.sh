#!/usr/bin/env bash
# Runs the recipe of docs/judging.md for checks in parallel (the first `sh`
# block of "Running checks in parallel") on a folder under /tmp that holds
# the program file, the contestant's output and scorer itself, and checks
# that the check sees them all while the real record stays untouched.
#   parallel_recipe.sh SCORER SOURCE_DIR
# Exits 77 (skipped) where no private mount namespace can be made.
set -euo pipefail
scorer=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! why=$(unshare --mount --propagation private true 2>&1); then
  echo "SKIP: the recipe needs a private mount namespace (root, / a mount point): $why"
  exit 77
fi

recipe=$(awk '/^## Running checks in parallel/ { section = 1; next }
              section && /^## / { exit }
              section && /^```sh$/ { block = 1; next }
              block && /^```$/ { exit }
              block { print }' "$source/docs/judging.md")
grep -q '^keep=/tmp/judge$' <<<"$recipe" || fail "no recipe that sets keep=/tmp/judge in docs/judging.md"

keep=$(mktemp -d /tmp/kit-recipe-XXXXXX)
trap 'rm -rf "$keep"' EXIT
mkdir "$keep/bin"
cp "$scorer" "$keep/bin/scorer"
squares=$source/examples/squares
cp "$squares/program.txt" "$squares/answer.txt" "$keep/"
cp "$squares/right.out" "$keep/contestant.out"
chmod -R a+rX "$keep"

printf 'record of another check\n' >/tmp/_eval.score
got=$(PATH=$keep/bin:$PATH bash -c "${recipe/#keep=\/tmp\/judge/keep=$keep}" 2>&1) || true
[ "$got" = $'exit 0\nok there are 12 lines "ok"\n10' ] || fail "the recipe gave: $got"
[ "$(cat /tmp/_eval.score)" = "record of another check" ] || fail "the recipe wrote the real /tmp/_eval.score"
echo "the recipe keeps $keep visible and its record private"
