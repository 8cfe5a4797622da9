#!/bin/bash
# The kit's own test of its examples: every task folder under EXAMPLES_DIR
# checked by taskcheck with the programs given, and every program of
# EXAMPLES_DIR/language/ quoted verbatim in DOC_FILE.
#
# Usage: check_examples.sh EXAMPLES_DIR DOC_FILE NAME=PATH...
#   EXAMPLES_DIR  folder whose sub-folders each hold one expected.txt, or one
#                 such folder itself (docs/setters-guide.md gives the format)
#   DOC_FILE      markdown file that must quote every program of
#                 EXAMPLES_DIR/language/ verbatim in a fenced block
#                 ("-" to skip that check)
#   NAME=PATH     the program to start for a block that names NAME, e.g.
#                 scorer=/build/scorer/scorer; taskcheck=PATH is the checker
#                 of the folders itself
#
# Exit status: 0 all checks passed; 1 at least one failed; 77 none failed but
# some were skipped because their program was not given (e.g. not built).

set -u
export LC_ALL=C

if (($# < 2)); then
    echo "usage: $0 EXAMPLES_DIR DOC_FILE NAME=PATH..." >&2
    exit 2
fi
examples=$1
doc=$2
shift 2

taskcheck=
programs=()
for a in "$@"; do
    if [[ ${a%%=*} == taskcheck ]]; then taskcheck=${a#*=}; else programs+=(--program "$a"); fi
done
if [[ ! -x $taskcheck ]]; then
    echo "SKIP: no taskcheck given (taskcheck=PATH)"
    exit 77
fi

# Only the programs given: a block whose program was not given is skipped,
# never run with whatever PATH holds.
PATH=/nonexistent "$taskcheck" -j 4 "${programs[@]}" "$examples"
status=$?

# Every program of the language examples is quoted verbatim in the reference.
failed=0
if [[ $doc != - && -d $examples/language ]]; then
    work=$(mktemp -d) || exit 2
    trap 'rm -rf "$work"' EXIT
    if [[ ! -f $doc ]]; then
        echo "FAIL $doc does not exist"
        failed=1
    else
        awk -v dir="$work" '
            /^```/ { if (inb) { inb = 0; close(f) } else { inb = 1; n++; f = dir "/block" n; printf "" > f }; next }
            inb { print > f }
        ' "$doc"
        for p in "$examples"/language/*.txt; do
            [[ $p == */expected.txt ]] && continue
            quoted=0
            for b in "$work"/block*; do
                [[ -e $b ]] || continue
                if cmp -s "$p" "$b"; then quoted=1; break; fi
            done
            if ((quoted)); then
                echo "pass language/${p##*/} is quoted verbatim in ${doc##*/}"
            else
                echo "FAIL language/${p##*/} is not quoted verbatim in ${doc##*/}"
                failed=1
            fi
        done
    fi
fi

if ((failed)); then exit 1; fi
exit "$status"
