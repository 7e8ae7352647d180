#!/usr/bin/env bash
# Two release builds of the game, side by side: they must play the same. For a change that is
# meant to make something faster and change nothing else (the engine, the composer, the
# simulator), this plays six hours headless on every shipped table at the 50 and 300 bets and
# simulates every table at the 100 and 300 bets, plain and in game time, with each build, and
# compares what they report, leaving out only what depends on the machine (times, memory).
#
#   scripts/same-figures.sh [--hours H] [--spins N] BASE_BUILD_DIR NEW_BUILD_DIR
#
# A build folder is one with src/app/coral, src/app/coral-prob and assets/prob.sci, such as
# build/release. Exit status 0 when everything agrees, 1 when something differs (named), 2 for
# a usage error.
set -euo pipefail

hours=6
spins=20000000
usage() {
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
while (($#)); do
    case $1 in
        --hours) hours=${2:?}; shift 2 ;;
        --spins) spins=${2:?}; shift 2 ;;
        -h|--help) usage ;;
        -*) echo "same-figures: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
(($# == 2)) || usage
[[ $hours =~ ^[0-9]+$ && $spins =~ ^[0-9]+$ ]] || { echo "same-figures: --hours and --spins take whole numbers" >&2; exit 2; }
command -v jq >/dev/null || { echo "same-figures: needs jq" >&2; exit 2; }
for b in "$1" "$2"; do
    for f in src/app/coral src/app/coral-prob assets/prob.sci; do
        [[ -e $b/$f ]] || { echo "same-figures: $b has no $f (build the release preset there)" >&2; exit 2; }
    done
done
base=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/same-figures.XXXXXX")
[[ -d /dev/shm && -w /dev/shm ]] && saves=$(mktemp -d /dev/shm/same-figures.XXXXXX) || saves=$scratch/saves
trap 'rm -rf "$scratch" "$saves"' EXIT

# What a summary says of the game, without the machine's own times and memory.
game_only() { jq -S 'del(.cpu_seconds, .load_ms, .memory_bytes, .frame_us)' "$1"; }
# What simulate says, without its timing and the command line (which names the build).
sim_only() { grep -v '^seed \|^coral-prob simulate'; }

play() {  # side build table bet
    local dir=$saves/$1-$3-$4
    mkdir -p "$dir"
    "$2/src/app/coral" --headless --seconds $((hours * 3600)) --seed 7 --data-dir "$dir" --table "$3" --bet "$4" \
        --insert 200 --auto --summary "$scratch/$1-$3-$4.json" 2>"$scratch/$1-$3-$4.log"
}

status=0
for t in 1 2 3 4; do
    for b in 50 300; do
        play base "$base" $t $b &
        play new "$new" $t $b &
    done
done
wait
for t in 1 2 3 4; do
    for b in 50 300; do
        if ! cmp -s <(game_only "$scratch/base-$t-$b.json") <(game_only "$scratch/new-$t-$b.json"); then
            echo "differs: $hours h headless, table $t at the $b bet"
            status=1
        fi
    done
done
for t in 0 1 2 3; do
    for b in 100 300; do
        for mode in "" --game; do
            a=$("$base/src/app/coral-prob" simulate "$base/assets/prob.sci" --table $t --bet $b --spins "$spins" --seed 3 --threads 2 $mode | sim_only)
            c=$("$new/src/app/coral-prob" simulate "$new/assets/prob.sci" --table $t --bet $b --spins "$spins" --seed 3 --threads 2 $mode | sim_only)
            if [[ $a != "$c" ]]; then
                echo "differs: simulate table $t at the $b bet ${mode:-plain}"
                status=1
            fi
        done
    done
done
((status == 0)) && echo "same-figures: both builds play and simulate alike"
exit $status
