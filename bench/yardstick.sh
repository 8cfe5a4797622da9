# Sourced by the benchmarks that measure against the yardstick interpreter
# core: builds it and its programs into $tmp and times whole processes.
#   yardstick_present DIR WHAT      false, saying that WHAT is skipped, where
#                                   DIR holds no yardstick
#   callgrind_wanted FLAG           1 when FLAG is 1 and valgrind is there
#   yardstick_setup YARDSTICK_DIR   compiles $tmp/interp_fast, writes the
#                                   programs arith, indirect, jumps, div
#   timed FUNCTION PROGRAM          microseconds of one call
#   median                          of the numbers on standard input
#   callgrind_ir COMMAND...         instructions of the whole process

yardstick_programs=(arith indirect jumps div)

yardstick_present() {
  [[ -f $1/interp_fast.cpp && -f $1/gen.py ]] && return 0
  echo "no yardstick at $1 (interp_fast.cpp, gen.py): $2 skipped" >&2
  return 1
}

callgrind_wanted() {
  if [[ $1 == 1 ]] && ! command -v valgrind >/dev/null; then
    echo "valgrind not found: instruction counts skipped" >&2
    echo 0
    return
  fi
  echo "$1"
}

yardstick_setup() {
  "${CXX:-g++}" -O2 -DHUGE_DATA "$1/interp_fast.cpp" -o "$tmp/interp_fast"
  python3 "$1/gen.py" interp "$tmp" >/dev/null
}

yard() { "$tmp/interp_fast" "$tmp/$1.prog" "$tmp/$1.out" >"$tmp/yard.txt" 2>&1 || true; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
timed() {
  local t0 t1
  t0=$(now_us)
  "$1" "$2"
  t1=$(now_us)
  echo $((t1 - t0))
}
callgrind_ir() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$@" >/dev/null 2>&1 || true
  awk '/^(summary|totals):/ { print $2; exit }' "$tmp/cg.out"
}
