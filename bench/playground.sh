#!/usr/bin/env bash
# The playground, measured: the WebAssembly step loop in chromium against the
# native portable loop on the yardstick's programs (goal: within 3 times),
# the page's load time on loopback (goal: interactive within 1 s), the
# diagnostics' latency on a 1000-line source (goal: 50 ms), what a fresh
# module instance costs beside a call, and what emscripten's exceptions cost
# the step loop.
#
#   bench/playground.sh [PAGE_DIR]
#
# PAGE_DIR is the built page (default: build-wasm/playground/page, made by
# `cmake --preset wasm && cmake --build --preset wasm`). The native scorer is
# built here with the portable loop (-DKIT_THREADED_LOOP=OFF). The yardstick
# (YARDSTICK, default ../shared/yardstick) gives the programs; where it is
# absent the benchmark is skipped. Needs tests/playground's packages
# (npm ci --prefix tests/playground) and chromium on PATH. Pin the whole
# script to one processor (taskset -c N); RUNS (default 9) runs of each.
# EXCEPTIONS=0 skips the two extra WebAssembly builds of scorer, with and
# without exceptions, timed under node.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
page=$(cd "${1:-$repo/build-wasm/playground/page}" && pwd)
yardstick=${YARDSTICK:-$repo/../shared/yardstick}
runs=${RUNS:-9}
jobs=${JOBS:-4}

source "$here/yardstick.sh"
yardstick_present "$yardstick" "the playground's benchmark" || exit 0
[[ -f $page/kit-module.wasm ]] || { echo "no page at $page" >&2; exit 1; }

tmp=$(mktemp -d /tmp/playground-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
yardstick_setup "$yardstick"
cmake -S "$repo" -B "$tmp/portable" -DKIT_THREADED_LOOP=OFF -DKIT_TESTS=OFF >/dev/null
cmake --build "$tmp/portable" -j"$jobs" --target scorer >/dev/null

RUNS=$runs \
  node "$here/playground/bench.js" "$page" "$tmp/portable/scorer/scorer" "$tmp" "${yardstick_programs[@]}"

[[ ${EXCEPTIONS:-1} == 1 ]] || exit 0
# scorer itself as WebAssembly under node, reading the files through node:
# built with emscripten's exceptions (as the page is) and without.
export NODE_PATH=/usr/share/nodejs
for kind in with without; do
  exceptions=
  [[ $kind == with ]] && exceptions=-fexceptions
  emcmake cmake -S "$repo" -B "$tmp/wasm-$kind" -DKIT_TESTS=OFF -DKIT_STATIC=OFF "-DCMAKE_CXX_FLAGS=$exceptions" \
    "-DCMAKE_EXE_LINKER_FLAGS=-sNODERAWFS=1 $exceptions" >/dev/null
  cmake --build "$tmp/wasm-$kind" -j"$jobs" --target scorer >/dev/null
done
wasm_scorer() { node --no-experimental-fetch "$tmp/wasm-$1/scorer/scorer.js" "$tmp/$2.prog" "$tmp/$2.out" "$tmp/$2.out" >/dev/null 2>&1 || true; }
with() { wasm_scorer with "$1"; }
without() { wasm_scorer without "$1"; }
printf '%-9s %14s %17s %7s\n' program "with ms" "without ms" ratio
for p in "${yardstick_programs[@]}"; do
  : >"$tmp/with_us"; : >"$tmp/without_us"; : >"$tmp/ratios"
  for ((i = 0; i < runs; i++)); do
    a=$(timed with "$p"); b=$(timed without "$p")
    echo "$a" >>"$tmp/with_us"; echo "$b" >>"$tmp/without_us"
    awk -v a="$a" -v b="$b" 'BEGIN { print a / b }' >>"$tmp/ratios"
  done
  printf '%-9s %14s %17s %7s\n' "$p" "$(median <"$tmp/with_us" | awk '{ printf "%.1f", $1 / 1000 }')" \
    "$(median <"$tmp/without_us" | awk '{ printf "%.1f", $1 / 1000 }')" "$(median <"$tmp/ratios" | awk '{ printf "%.3f", $1 }')"
done
echo "scorer.wasm under node, whole processes (node's start included), with -fexceptions against without; medians of $runs"
