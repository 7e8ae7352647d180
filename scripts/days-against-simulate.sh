#!/usr/bin/env bash
# Sets headless days of automatic play (scripts/headless-day.sh, one folder a seed) beside what
# `coral-prob simulate --game` says of days of the same length: spins an hour and the return,
# per table and bet.
#
#   scripts/days-against-simulate.sh [--coral-prob PROGRAM] [--tables FILE] [--sessions N]
#                                    [--seed S] [--long-spins M] DAY_FOLDER...
#
# The game builds a new schedule every time it starts, so a day from a machine just switched
# on plays the first part of a schedule only, and that part does not pay as the whole does.
# So the days are set beside simulated days (--session-seconds of the days' length, N of them,
# default 2000), whose spread gives the range the mean of that many days falls in at 95 %;
# with --long-spins M the long-run figure of M spins is shown too. A day in which automatic
# play stopped (the composer stops it when it gives up on a layout, and the machine then stands
# idle) is left out, and named. Exit status 2 for a usage or run error.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prob_tool=""
tables=""
sessions=2000
seed=1
long_spins=0
folders=()

usage() {
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
die() {
    echo "days-against-simulate: $*" >&2
    exit 2
}
is_int() { [[ $1 =~ ^[0-9]+$ ]]; }

while (($#)); do
    case $1 in
        --coral-prob) prob_tool=${2:?}; shift 2 ;;
        --tables) tables=${2:?}; shift 2 ;;
        --sessions) sessions=${2:?}; shift 2 ;;
        --seed) seed=${2:?}; shift 2 ;;
        --long-spins) long_spins=${2:?}; shift 2 ;;
        -h|--help) usage ;;
        -*) echo "days-against-simulate: unknown option $1" >&2; usage ;;
        *) folders+=("$1"); shift ;;
    esac
done

command -v jq >/dev/null || die "needs jq"
((${#folders[@]})) || usage
is_int "$sessions" && ((sessions >= 2)) || die "--sessions wants a whole number of at least 2"
is_int "$seed" || die "--seed wants a whole number"
is_int "$long_spins" || die "--long-spins wants a whole number"
[[ -n $prob_tool ]] || prob_tool=$root/build/release/src/app/coral-prob
[[ -x $prob_tool ]] || die "no coral-prob program at $prob_tool (build the release preset or give --coral-prob)"
[[ -n $tables ]] || tables=$(dirname "$(dirname "$(dirname "$prob_tool")")")/assets/prob.sci
[[ -r $tables ]] || die "cannot read the tables $tables"

files=()
for d in "${folders[@]}"; do
    [[ -d $d ]] || die "no folder $d"
    for f in "$d"/table*_bet*.json; do [[ -e $f ]] && files+=("$f"); done
done
((${#files[@]})) || die "no day summaries (table*_bet*.json) in the folders given"

# A day stands idle one frame a spin; one that stood idle for more than 1 % of its time stopped.
stopped() { jq -e '(.state_seconds.IDLE // 0) > .game_seconds * 0.01' "$1" >/dev/null; }
played=()
for f in "${files[@]}"; do
    if stopped "$f"; then
        echo "left out: $f: automatic play stopped ($(jq -r '"\(.spins) spins, \(.state_seconds.IDLE | floor) s idle, \(.try_over) layouts given up"' "$f"))" >&2
    else
        played+=("$f")
    fi
done
files=("${played[@]}")

# One line per table and bet: table (from 1), bet, days, seconds of a day, spins, hours, paid, staked.
groups=$(jq -rs '
    group_by([.run.table, .run.bet])[]
    | [.[0].run.table, .[0].run.bet, length, .[0].run.seconds,
       (map(.spins) | add), (map(.game_seconds) | add / 3600), (map(.points_paid) | add), (map(.spins * .bet) | add),
       (map(.run.seconds) | unique | length)]
    | @tsv' "${files[@]}")

{
printf 'table\tbet\tdays\tspins/h days\tspins/h sim days\tdiff\tsim mean of the days, 95%%\treturn days\tsim mean of the days, 95%%\tinside\tsim day return\tlong run\n'
while IFS=$'\t' read -r table bet days seconds spins hours paid staked lengths; do
    ((lengths == 1)) || die "table $table at $bet: days of different lengths"
    # As many simulated days as asked: a day's spins, the days' own figure, times the sessions.
    per_day=$(jq -n "$spins / $days | ceil")
    sim=$("$prob_tool" simulate "$tables" --table $((table - 1)) --bet "$bet" --game --seed "$seed" --every-bet-spins 0 \
        --session-seconds "$seconds" --mean-of-sessions "$days" --spins $((per_day * sessions)) --json 2>/dev/null) ||
        die "simulate failed for table $table at $bet"
    long="-"
    if ((long_spins > 0)); then
        long=$("$prob_tool" simulate "$tables" --table $((table - 1)) --bet "$bet" --game --seed "$seed" --every-bet-spins 0 \
            --spins "$long_spins" --json 2>/dev/null | jq -r '"\((.return.per_bet * 10000 | round) / 100)%, \((.spins_per_hour * 10 | round) / 10)/h"') ||
            die "simulate failed for table $table at $bet"
    fi
    jq -rn --argjson s "$sim" --argjson spins "$spins" --argjson hours "$hours" --argjson paid "$paid" --argjson staked "$staked" \
        --arg table "$table" --arg bet "$bet" --arg days "$days" --arg long "$long" '
        def r(x; n): (x * pow(10; n) | round) / pow(10; n);
        ($spins / $hours) as $pace | ($paid / $staked) as $ret | $s.sessions as $q
        | [$table, $bet, $days, r($pace; 1), r($s.spins_per_hour; 1), "\(r(($pace / $s.spins_per_hour - 1) * 100; 2))%",
           "\(r($q.mean_spins_per_hour_95_low; 1)) .. \(r($q.mean_spins_per_hour_95_high; 1))",
           "\(r($ret * 100; 2))%", "\(r($q.mean_return_95_low * 100; 2))% .. \(r($q.mean_return_95_high * 100; 2))%",
           (if $ret >= $q.mean_return_95_low and $ret <= $q.mean_return_95_high then "yes" else "NO" end),
           "\(r($s.return.per_bet * 100; 2))% (\($q.count) days)", $long]
        | @tsv'
done <<<"$groups"
} | column -t -s $'\t'
