#!/bin/bash
# Runs every example under EXAMPLES_DIR through the real programs and compares
# the eval record (for `run`: standard output, then standard error) and the
# exit code with the example's expected.txt.
#
# Usage: check_examples.sh EXAMPLES_DIR DOC_FILE NAME=PATH...
#   EXAMPLES_DIR  folder whose sub-folders each hold one expected.txt, or one
#                 such folder itself
#   DOC_FILE      markdown file that must quote every program of
#                 EXAMPLES_DIR/language/ verbatim in a fenced block
#                 ("-" to skip that check)
#   NAME=PATH     the program to start for a block that names NAME,
#                 e.g. scorer=/build/scorer/scorer
#
# Format of expected.txt: lines that begin with "#" are comments, wherever
# they stand (no record line of these programs begins with "#").  Each check
# is one block:
#   == <program> <argument>...     paths, relative to the folder or absolute
#   exit <code>                    expected exit code
#   <line>...                      expected content, one line per line
# For `scorer` and the comparators the content is /tmp/_eval.score.  For
# `run` the arguments are the program file and, optionally, the file given
# as standard input (empty input otherwise); the content is standard output
# followed by standard error.  For `trace` the arguments are its own, its
# standard input is empty, and the content is standard output followed by
# standard error; it must leave no eval record.  Empty lines at the end of a block are ignored.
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

declare -A prog
for a in "$@"; do
    prog[${a%%=*}]=${a#*=}
done

record=/tmp/_eval.score
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
skipped=0

fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}

# Runs the block held in the globals dir, where, header, want_exit, lines.
run_block() {
    local -a words
    read -r -a words <<<"$header"
    local name=${words[0]}
    local -a args=("${words[@]:1}") args_to_check
    local label="$where: $header"

    # empty lines at the end of a block are layout, not content
    while ((${#lines[@]})) && [[ -z ${lines[-1]} ]]; do unset 'lines[-1]'; done

    if [[ -z ${prog[$name]:-} ]]; then
        echo "SKIP: $label (no program given for '$name')"
        skipped=$((skipped + 1))
        return
    fi
    local exe=${prog[$name]}
    if [[ ! -x $exe ]]; then
        echo "SKIP: $label ($exe is not built)"
        skipped=$((skipped + 1))
        return
    fi
    if [[ ! $want_exit =~ ^[0-9]+$ ]]; then
        fail "$label: the line after the header must be 'exit <code>'"
        return
    fi
    local f
    # trace's arguments are options too; a missing file shows in its exit code
    [[ $name == trace ]] && args_to_check=() || args_to_check=("${args[@]}")
    for f in "${args_to_check[@]}"; do
        if ! (cd "$dir" && [[ -e $f ]]); then
            fail "$label: file $f does not exist"
            return
        fi
    done

    local expected=$work/expected actual=$work/actual
    : >"$expected"
    if ((${#lines[@]})); then
        printf '%s\n' "${lines[@]}" >"$expected"
    fi

    local got_exit
    if [[ $name == run ]]; then
        local input=/dev/null
        ((${#args[@]} > 1)) && input=${args[1]}
        (cd "$dir" && "$exe" "${args[0]}" <"$input" >"$work/out" 2>"$work/err")
        got_exit=$?
        cat "$work/out" "$work/err" >"$actual"
    elif [[ $name == trace ]]; then
        rm -f "$record"
        (cd "$dir" && "$exe" "${args[@]}" </dev/null >"$work/out" 2>"$work/err")
        got_exit=$?
        cat "$work/out" "$work/err" >"$actual"
        if [[ -e $record ]]; then
            fail "$label: wrote $record"
            return
        fi
    else
        rm -f "$record"
        (cd "$dir" && "$exe" "${args[@]}" </dev/null >"$work/out" 2>"$work/err")
        got_exit=$?
        if [[ -s $work/out ]]; then
            fail "$label: wrote to standard output"
            return
        fi
        if [[ ! -f $record ]]; then
            fail "$label: left no $record"
            return
        fi
        cp "$record" "$actual"
    fi

    local ok=1
    if [[ $got_exit != "$want_exit" ]]; then
        fail "$label: exit code $got_exit, expected $want_exit"
        ok=0
    fi
    if ! cmp -s "$expected" "$actual"; then
        fail "$label: content differs (expected, then actual, made visible by cat -vet):"
        cat -vet "$expected" | sed 's/^/    < /'
        cat -vet "$actual" | sed 's/^/    > /'
        ok=0
    fi
    if ((ok)); then
        passed=$((passed + 1))
    fi
}

check_folder() {
    dir=$1
    local file=$dir/expected.txt
    local rel=${dir#"$examples"/}
    local line in_block=0 n=0
    header='' want_exit='' lines=()
    local -A covered=()

    while IFS= read -r line || [[ -n $line ]]; do
        [[ $line == "#"* ]] && continue
        if [[ $line == "== "* ]]; then
            if ((in_block)); then
                run_block
            fi
            in_block=1
            n=0
            header=${line#== }
            want_exit=''
            lines=()
            where=$rel
            local -a w
            read -r -a w <<<"$header"
            local a
            for a in "${w[@]:1}"; do covered[$a]=1; done
            continue
        fi
        if ((!in_block)); then
            [[ -z $line ]] && continue
            fail "$rel: text before the first block must be a comment: $line"
            return
        fi
        n=$((n + 1))
        if ((n == 1)); then
            want_exit=${line#exit }
            [[ $line == "exit "* ]] || want_exit="missing"
            continue
        fi
        lines+=("$line")
    done <"$file"
    if ((in_block)); then
        run_block
    else
        fail "$rel: expected.txt holds no check"
    fi

    # every contestant output of the folder must be checked by some block
    local out
    for out in "$dir"/*.out; do
        [[ -e $out ]] || continue
        if [[ -z ${covered[${out##*/}]:-} ]]; then
            fail "$rel: ${out##*/} is checked by no block of expected.txt"
        fi
    done
}

found=0
if [[ -f $examples/expected.txt ]]; then
    found=1
    check_folder "$examples"
fi
for d in "$examples"/*/; do
    d=${d%/}
    [[ -f $d/expected.txt ]] || continue
    found=$((found + 1))
    check_folder "$d"
done
if ((found == 0)); then
    fail "no expected.txt under $examples"
fi

# Every program of the language examples is quoted verbatim in the reference.
if [[ $doc != - && -d $examples/language ]]; then
    if [[ ! -f $doc ]]; then
        fail "$doc does not exist"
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
                passed=$((passed + 1))
            else
                fail "language/${p##*/} is not quoted verbatim in ${doc##*/}"
            fi
        done
    fi
fi

echo "passed $passed, failed $failed, skipped $skipped"
if ((failed)); then exit 1; fi
if ((skipped)); then exit 77; fi
exit 0
