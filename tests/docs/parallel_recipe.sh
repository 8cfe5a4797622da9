#!/usr/bin/env bash
# Runs the recipe of docs/judging.md for checks in parallel (the first `sh`
# block of "Running checks in parallel") on a folder under /tmp that holds
# the program file, the contestant's output and scorer itself, and checks
# that the check sees them all while the record of /tmp stays untouched.
# The whole runs on a /tmp of its own, so that no other check on the machine
# can touch that record.
#   parallel_recipe.sh SCORER SOURCE_DIR
# Exits 77 (skipped) where no private mount namespace can be made.
set -euo pipefail
scorer=$1 source=$2
if ! why=$(unshare --mount --propagation private true 2>&1); then
  echo "SKIP: the recipe needs a private mount namespace (root, / a mount point): $why"
  exit 77
fi
recipe=$(awk '/^## Running checks in parallel/ { section = 1; next }
              section && /^## / { exit }
              section && /^```sh$/ { block = 1; next }
              block && /^```$/ { exit }
              block { print }' "$source/docs/judging.md")
grep -q '^keep=/tmp/judge$' <<<"$recipe" || { echo "FAIL: no recipe that sets keep=/tmp/judge in docs/judging.md" >&2; exit 1; }

# Everything the check needs, staged outside /tmp before a tmpfs covers it.
stage=$(mktemp -d /var/tmp/kit-recipe-XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/bin"
cp "$scorer" "$stage/bin/scorer"
squares=$source/examples/squares
cp "$squares/program.txt" "$squares/answer.txt" "$stage/"
cp "$squares/right.out" "$stage/contestant.out"
printf '%s\n' "$recipe" >"$stage/recipe"

unshare --mount --propagation private -- bash -c '
  set -euo pipefail
  stage=$1
  mount -t tmpfs tmpfs /tmp
  keep=/tmp/kit-recipe
  cp -r "$stage" "$keep"
  chmod -R a+rX "$keep"
  printf "record of another check\n" >/tmp/_eval.score
  recipe=$(<"$keep/recipe")
  got=$(PATH=$keep/bin:$PATH bash -c "${recipe/#keep=\/tmp\/judge/keep=$keep}" 2>&1) || true
  [ "$got" = $'"'"'exit 0\nok there are 12 lines "ok"\n10'"'"' ] || { echo "FAIL: the recipe gave: $got" >&2; exit 1; }
  [ "$(cat /tmp/_eval.score)" = "record of another check" ] || { echo "FAIL: the recipe wrote the record of /tmp" >&2; exit 1; }
  echo "the recipe keeps $keep visible and its record private"' sh "$stage"
