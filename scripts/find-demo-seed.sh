#!/usr/bin/env bash
# Finds a seed under which the demo table, from an empty machine at the 100 bet, shows every
# celebration and every creature kind within the demonstration's length: the seed ./play's
# headless session uses. A seed's session depends on every draw the game makes before and
# during it, so a change to the engine or to any shipped table can move it; run this again then
# and put the seed it prints into ./play (DEMO_SEED).
#
#   scripts/find-demo-seed.sh [--build DIR] [--from N] [--count N] [--seconds S] [--jobs J]
#
# --build    a build folder with src/app/coral (default build/release)
# --from     the first seed to try (default 1)
# --count    how many seeds to try at most (default 2000)
# --seconds  game seconds of each session (default: ./play's DEMO_SECONDS, two hours)
# --jobs     sessions at once (default: half the cores)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
from=1
count=2000
# The session ./play plays: its length and insertions, read from ./play so the two stay one.
play_value() { sed -n "s/^$1=\([0-9]*\)$/\1/p" "$root/play"; }
seconds=$(play_value DEMO_SECONDS)
inserts=$(play_value DEMO_INSERTS)
[[ -n $seconds && -n $inserts ]] || { echo "find-demo-seed: ./play sets no DEMO_SECONDS or DEMO_INSERTS" >&2; exit 2; }
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
while (($#)); do
    case $1 in
        --build) build=${2:?}; shift 2 ;;
        --from) from=${2:?}; shift 2 ;;
        --count) count=${2:?}; shift 2 ;;
        --seconds) seconds=${2:?}; shift 2 ;;
        --jobs) jobs=${2:?}; shift 2 ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
        *) echo "find-demo-seed: unknown option $1" >&2; exit 2 ;;
    esac
done
game="$build/src/app/coral"
[[ -x $game ]] || { echo "find-demo-seed: no $game: build the release preset first" >&2; exit 2; }
command -v jq >/dev/null || { echo "find-demo-seed: needs jq" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/demo-seed.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Notes the seed when its session showed everything. Seeds start in order, so once one is
# found the larger ones are skipped and the smallest that works is always the answer.
try_seed() {
    local seed=$1 dir="$work/$1"
    [[ -s $work/found ]] && (( $(sort -n "$work/found" | head -n 1) < seed )) && return 0
    mkdir -p "$dir"
    "$game" --headless --seconds "$seconds" --seed "$seed" --table 4 --bet 100 --insert "$inserts" --auto \
        --data-dir "$dir/data" --summary "$dir/summary.json" >/dev/null 2>&1 || { rm -rf "$dir"; return 0; }
    if jq -e '([.celebrations[]] | all(. > 0)) and
              ([.creatures | to_entries[] | select(.key != "gaori") | .value.series] | all(. > 0)) and
              .creatures.gaori.crossings > 0' "$dir/summary.json" >/dev/null; then
        echo "$seed" >>"$work/found"
    fi
    rm -rf "$dir"
}
export -f try_seed
export game seconds inserts work

seq "$from" $((from + count - 1)) | xargs -P "$jobs" -I{} bash -c 'try_seed {}'
found=$( [[ -s $work/found ]] && sort -n "$work/found" | head -n 1 || true)
if [[ -z $found ]]; then
    echo "find-demo-seed: none of seeds $from to $((from + count - 1)) shows everything in $seconds s" >&2
    exit 1
fi
echo "$found"
