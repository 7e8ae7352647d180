#!/bin/sh
# A windowed session under a virtual X display, measured: peak resident memory and the CPU
# the game took. Run from the repository after a release build (cmake --preset release &&
# cmake --build --preset release).
#   scripts/window-session.sh [SECONDS]     (600 by default)
set -eu
seconds=${1:-600}
here=$(cd "$(dirname "$0")/.." && pwd)
coral="$here/build/release/src/app/coral"
[ -x "$coral" ] || { echo "window-session: build the release preset first ($coral is missing)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window-session: xvfb-run is missing (scripts/setup.sh --tests)" >&2; exit 1; }
data=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$data" "$log"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%M %U %S %e" -o "$log" \
    "$coral" --data-dir "$data" --seed 1 --insert 10 --auto --seconds "$seconds" >/dev/null 2>"$data/stderr" || {
    echo "window-session: the game failed:" >&2
    cat "$data/stderr" >&2
    exit 1
}
grep -i 'canvas\|renderer' "$data/stderr" || true
read -r rss user sys wall <"$log"
awk -v rss="$rss" -v user="$user" -v sys="$sys" -v wall="$wall" -v s="$seconds" 'BEGIN {
    printf "windowed session of %d s: peak resident %.1f MB, CPU %.1f s user + %.1f s system = %.0f%% of one core over %.0f s\n",
        s, rss / 1024, user, sys, 100 * (user + sys) / wall, wall
}'
