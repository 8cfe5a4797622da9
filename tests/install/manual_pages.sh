#!/usr/bin/env bash
# Installs the build into a fresh prefix and opens each installed manual page
# with `man -l` from the root directory, as a reader of any directory would:
# a page that includes another must find it wherever man is started.
#   manual_pages.sh BUILD_DIR
# Exits 77 (skipped) without man-db.
set -euo pipefail
build=$1
command -v man >/dev/null || { echo "SKIP: man is not installed (apt-get install man-db)"; exit 77; }
prefix=$(mktemp -d /var/tmp/kit-man-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for page in "$prefix"/share/man/man1/*.1.gz; do
  name=${page##*/}
  text=$(cd / && MANWIDTH=80 man -l "$page" 2>"$prefix/err") || { cat "$prefix/err" >&2; echo "FAIL: man -l $name" >&2; exit 1; }
  [ ! -s "$prefix/err" ] || { cat "$prefix/err" >&2; echo "FAIL: man -l $name warns" >&2; exit 1; }
  grep -qi "${name%.1.gz}" <<<"$text" || { echo "FAIL: man -l $name does not show ${name%.1.gz}" >&2; exit 1; }
done
echo "every manual page opens with man -l from /"
