#!/bin/sh
# Serves the playground's page on loopback and prints its address. The page
# is built by `cmake --preset wasm && cmake --build --preset wasm` into
# build-wasm/playground/page; any static web server can serve that folder.
#   sh tools/playground.sh [PORT] [PAGE_FOLDER]
set -eu

case $0 in
  */*) here=${0%/*} ;;
  *) here=. ;;
esac
port=${1:-8029}
page=${2:-$here/../build-wasm/playground/page}
if [ ! -f "$page/index.html" ]; then
  echo "no page in $page: build it with cmake --preset wasm && cmake --build --preset wasm" >&2
  exit 1
fi
echo "the playground: http://127.0.0.1:$port/ (Ctrl-C ends it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
