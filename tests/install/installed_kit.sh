#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the kit as a user finds it:
# every program with its manual page, compressed; the documents in the folder
# named after the package, with links that hold; the examples installed beside
# them and checked by the installed programs.
#   installed_kit.sh BUILD_DIR SOURCE_DIR PACKAGE PROGRAM...
set -euo pipefail
build=$1 source=$2 package=$3
shift 3
prefix=$(mktemp -d /var/tmp/kit-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
man1=$prefix/share/man/man1 doc=$prefix/share/doc/$package

fail() { echo "FAIL: $*" >&2; exit 1; }

# A cross build's programs start through its emulator, KIT_EMULATOR (the
# command and its options, blank-separated), from a script for each.
launcher() {
  [ -n "${KIT_EMULATOR:-}" ] || { printf '%s\n' "$1"; return; }
  mkdir -p "$prefix/launch"
  local script=$prefix/launch/${1##*/}
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$KIT_EMULATOR" "$1" >"$script"
  chmod 755 "$script"
  printf '%s\n' "$script"
}

checkers=()
for program; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
  [ -e "$man1/$program.1.gz" ] || fail "man1/$program.1.gz not installed"
  checkers+=("$program=$(launcher "$prefix/bin/$program")")
done
for page in "$source"/docs/man/*.1; do
  name=${page##*/}
  if [ -L "$page" ]; then
    target=$(readlink "$page")
    [ "$(readlink "$man1/$name.gz")" = "$target.gz" ] || fail "man1/$name.gz is no link to $target.gz"
  else
    gzip -dc <"$man1/$name.gz" | cmp -s - "$page" || fail "man1/$name.gz is not $name compressed"
  fi
  [ ! -e "$man1/$name" ] || fail "man1/$name is installed uncompressed"
done
[ -f "$doc/copyright" ] || fail "$package has no copyright file"
gzip -t "$doc/changelog.gz" || fail "$package has no compressed changelog"
diff -r "$source/examples" "$doc/examples" >/dev/null || fail "the examples are not installed as they are"

# Every relative link of an installed document leads to an installed file.
while IFS= read -r -d '' document; do
  for target in $(grep -o '](\([^)#:]*\)' "$document" | sed 's/^](//'); do
    [ -e "$(dirname "$document")/$target" ] || fail "${document#"$doc"/} links to $target, which is not installed"
  done
done < <(find "$doc" -name '*.md' -print0)

sh "$source/tests/support/with_private_tmp.sh" \
  bash "$source/tests/support/check_examples.sh" "$doc/examples" "$doc/docs/machine-language.md" "${checkers[@]}" \
  || fail "the installed programs disagree with the installed examples"
echo "installed kit works"
