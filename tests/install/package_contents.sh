#!/usr/bin/env bash
# Builds the Debian package of the build and checks that it holds the
# programs and their manual pages.
#   package_contents.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d /var/tmp/kit-package-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for program in scorer run lines_text_nowhite line_text_nowhite lines_text_exact line_text_exact \
               lines_integers line_integers one_integer assemble trace; do
  grep -q " \./usr/bin/$program\$" <<<"$contents" || { echo "FAIL: $deb lacks usr/bin/$program" >&2; exit 1; }
  grep -q " \./usr/share/man/man1/$program\.1" <<<"$contents" || { echo "FAIL: $deb lacks man1/$program.1" >&2; exit 1; }
done
echo "$(basename "$deb") holds the programs and their manual pages"
