#!/usr/bin/env bash
# The README's table of prerequisites names, row by row, the packages that
# the package list gives for building, the test suite, the fuzz targets, the
# manual pages, the check of the Debian package and the playground, each row in the list's
# order: in a row, the packages in backquotes of its second column.
#   package_table.sh README PACKAGE_LIST
set -euo pipefail
readme=$1 list=$2
purposes=(build test fuzz manual package playground)

mapfile -t rows < <(awk '/^### Prerequisites/ { section = 1; next }
                         section && /^#/ { exit }
                         section && /^\| / && !/^\| For \|/ { print }' "$readme")
[ "${#rows[@]}" = "${#purposes[@]}" ] ||
  { echo "FAIL: the table of prerequisites has ${#rows[@]} rows, the list ${#purposes[@]} purposes" >&2; exit 1; }

failures=0
for i in "${!purposes[@]}"; do
  purpose=${purposes[i]}
  named=$(awk -F'|' '{ print $3 }' <<<"${rows[i]}" | grep -o '`[^`]*`' | tr -d '`' | paste -sd ' ')
  listed=$(awk -v p="$purpose" '!/^#/ && $1 == p { print $2 }' "$list" | paste -sd ' ')
  if [ "$named" != "$listed" ]; then
    echo "FAIL: row $((i + 1)) of the table names '$named', the list for $purpose '$listed'" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "the table of prerequisites agrees with the package list"
