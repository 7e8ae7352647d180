#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), one after the other or
# JOBS at a time, starting from its committed seed corpus:
#
#   scripts/fuzz.sh [SECONDS] [--jobs N] [--only NAME]
#
# Corpora grow in the build folder (build/fuzz/corpus/NAME), never in fuzz/corpus. A finding
# is kept as build/fuzz/findings/NAME/crash-* and the script exits 1. Prints per target the
# executions, executions per second and the coverage libFuzzer reached.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=1
only=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) seconds="$1"; shift ;;
  esac
done
build="${CORAL_FUZZ_BUILD:-build/fuzz}"
# The debug tests check pointer pairs; libFuzzer's own code compares pointers of different
# objects (harmlessly), so the check stays off here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}"
ASAN_OPTIONS="${ASAN_OPTIONS//detect_invalid_pointer_pairs=[0-9]/}"
targets=(prob_sci info_dat menu_json table_source recall ledger)
[[ -n "$only" ]] && targets=("$only")

if [[ ! -f "$build/build.ninja" ]]; then
  cmake --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >/dev/null

status=0
run() {
  local t="$1"
  local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz: $t FOUND SOMETHING: see $log and $findings" >&2
    return 1
  fi
  local execs per cov ft
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  per=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf 'fuzz: %-13s %4ss  %10s execs  %7s execs/s  coverage %s edges, %s features, corpus %s\n' \
    "$t" "$seconds" "${execs:-?}" "${per:-?}" "${cov:-?}" "${ft:-?}" "$(ls "$corpus" | wc -l)"
}

pids=()
names=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  names+=("$t")
  if (( ${#pids[@]} >= jobs )); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
