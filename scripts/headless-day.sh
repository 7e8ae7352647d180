#!/usr/bin/env bash
# A day of automatic play, headless, on every shipped table at every bet, side by side: checks
# that no money is made or lost and prints what a player of each table really gets.
#
#   scripts/headless-day.sh [--coral PROGRAM] [--seconds S] [--tables "1 2 3 4"]
#                           [--bets "50 100 200 300"] [--seed N] [--jobs J] [--out DIR]
#                           [--data-root DIR]
#   scripts/headless-day.sh --check SUMMARY.json...
#
# Each run leaves its summary in OUT/table<T>_bet<B>.json (with the run's own settings under
# "run"); --check checks such files again, and prints their table, without playing. The exit status is 1 when a check
# fails, 2 for a usage or run error.
#
# The saves go to a memory-backed folder when there is one: the game writes its progress with
# a flush to disk many times a spin, and sixteen days of that on one disk take many minutes
# without changing a single figure of the table.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
coral=""
seconds=86400
tables="1 2 3 4"
bets="50 100 200 300"
seed=1
jobs=$(nproc 2>/dev/null || echo 4)
out=""
data_root=""
check_only=()

usage() {
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
die() {
    echo "headless-day: $*" >&2
    exit 2
}
is_int() { [[ $1 =~ ^[0-9]+$ ]]; }

while (($#)); do
    case $1 in
        --coral) coral=${2:?}; shift 2 ;;
        --seconds) seconds=${2:?}; shift 2 ;;
        --tables) tables=${2:?}; shift 2 ;;
        --bets) bets=${2:?}; shift 2 ;;
        --seed) seed=${2:?}; shift 2 ;;
        --jobs) jobs=${2:?}; shift 2 ;;
        --out) out=${2:?}; shift 2 ;;
        --data-root) data_root=${2:?}; shift 2 ;;
        --check) shift; check_only=("$@"); (($#)) || usage; break ;;
        -h|--help) usage ;;
        *) echo "headless-day: unknown option $1" >&2; usage ;;
    esac
done

command -v jq >/dev/null || die "needs jq"

# ---- the checks ------------------------------------------------------------------------------

# Prints one line per broken rule of a summary file; nothing when its money adds up.
money_faults() {
    jq -r '
        def fault(cond; msg): if cond then msg else empty end;
        if .run == null then "no run settings in the file" else
        .run as $r
        | ($r.insert * $r.bet) as $in
        | fault((.errors // -1) != 0; "errors \(.errors) (FrameMove and SetState failures)"),
          fault(.table != $r.table - 1; "table \(.table + 1) played, \($r.table) asked"),
          fault(.bet != $r.bet; "bet \(.bet) played, \($r.bet) asked"),
          fault(.gift_growth != .points_paid; "gift_growth \(.gift_growth) != points_paid \(.points_paid)"),
          fault(.winnings_growth != .points_paid; "winnings_growth \(.winnings_growth) != points_paid \(.points_paid)"),
          # Credit is kept in hundreds of points: a spin at 50 takes half of one.
          fault(if .bet == 50 then .credit_spent != ((.spins / 2) | floor)
                else .credit_spent * 100 != .spins * .bet end;
                "credit_spent \(.credit_spent) does not match \(.spins) spins at \(.bet)"),
          fault(.accounting.credit_in != $in; "credit_in \(.accounting.credit_in) != \($r.insert) insertions of \($r.bet)"),
          fault(.credit + .credit_spent != $in; "credit \(.credit) + spent \(.credit_spent) != inserted \($in)"),
          fault(.credit <= 0; "credit ran out: automatic play stopped before the end (raise the insertions)"),
          fault(.spins <= 0; "no spin was played")
        end
    ' "$1"
}

check_files() {
    local bad=0 file faults
    for file in "$@"; do
        [[ -r $file ]] || { echo "FAIL $file: cannot be read"; bad=1; continue; }
        if ! faults=$(money_faults "$file" 2>&1); then
            echo "FAIL $file: not a summary ($faults)"
            bad=1
        elif [[ -n $faults ]]; then
            while IFS= read -r line; do echo "FAIL $file: $line"; done <<<"$faults"
            bad=1
        fi
    done
    return $bad
}

# Tab-separated rows as aligned columns.
align() {
    awk -F'\t' '{ for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n[NR] = NF }
        END { for (r = 1; r <= NR; ++r) { line = ""; for (i = 1; i <= n[r]; ++i) line = line (i < n[r] ? sprintf("%-" w[i] "s  ", cell[r, i]) : cell[r, i]); print line } }'
}

# ---- the table -------------------------------------------------------------------------------

print_table() {
    jq -rs '"\nA headless day of automatic play per table and bet (seed \(.[0].seed), \(.[0].run.seconds) s of game time each)\n"' "$@"
    jq -rs '
        sort_by(.run.table, .run.bet) |
        def r(x; n): (x * pow(10; n) | round) / pow(10; n);
        def pct(x): "\(r(x * 100; 1))%";
        (["table", "bet", "spins", "spins/h", "return", "drawn", "first stop", "thunder", "sub",
          "previews", "celebr.", "REWARD/100", "CALC/100", "frame us", "spin start us"] | @tsv),
        (.[] | (.game_seconds / 3600) as $h | (.spins * .bet) as $staked
         | [.run.table, .bet, .spins, r(.spins / $h; 0),
            pct(.points_paid / $staked), pct(.points_drawn / $staked), pct(.first_stop_paid / $staked),
            .respins.thunder, .respins.submarine,
            ([.previews[]] | add), ([.celebrations[]] | add),
            r(.states.REWARD * 100 / .spins; 1), r(.states.CALC * 100 / .spins; 1),
            r(.frame_us.mean; 2), r(.frame_us.spin_start_max; 0)] | @tsv)
    ' "$@" | align
    printf '\nPreviews by kind and celebrations by symbol:\n\n'
    jq -rs '
        sort_by(.run.table, .run.bet) |
        (["table", "bet"] + ([.[0].previews | keys_unsorted[]]) + ([.[0].celebrations | keys_unsorted[]]) | @tsv),
        (.[] | [.run.table, .bet] + [.previews[]] + [.celebrations[]] | @tsv)
    ' "$@" | align
    # Time per state, from summaries that keep it (game seconds by state name).
    if jq -e -s 'all(.[]; .state_seconds != null)' "$@" >/dev/null 2>&1; then
        printf '\nShare of game time in each state:\n\n'
        jq -rs '
            def pct(x): "\((x * 1000 | round) / 10)%";
            sort_by(.run.table, .run.bet) |
            (["table", "bet"] + [.[0].state_seconds | keys_unsorted[]] | @tsv),
            (.[] | (.game_seconds) as $all | [.run.table, .bet] + [.state_seconds[] | pct(. / $all)] | @tsv)
        ' "$@" | align
    fi
    printf '\nreturn = points_paid / (spins * bet), drawn = points_drawn / (spins * bet), first stop = points paid\n'
    printf 'for first stops of thunder spins; REWARD/100 and CALC/100 = state entries per 100 spins.\n'
}

if ((${#check_only[@]})); then
    status=0
    check_files "${check_only[@]}" || status=1
    # The table too, when every file is a summary of a run.
    if jq -e -s 'all(.[]; .run != null and .spins > 0)' "${check_only[@]}" >/dev/null 2>&1; then print_table "${check_only[@]}"; fi
    exit $status
fi

# ---- the runs --------------------------------------------------------------------------------

is_int "$seconds" && ((seconds > 0)) || die "--seconds wants a whole number of seconds above 0"
is_int "$seed" || die "--seed wants a whole number"
is_int "$jobs" && ((jobs > 0)) || die "--jobs wants a number above 0"
for t in $tables; do is_int "$t" && ((t >= 1)) || die "no table '$t'"; done
for b in $bets; do [[ $b =~ ^(50|100|200|300)$ ]] || die "no bet '$b' (50, 100, 200 or 300)"; done

if [[ -z $coral ]]; then
    for c in "$root/build/release/src/app/coral" "$root/build/h-bench/src/app/coral"; do
        [[ -x $c ]] && { coral=$c; break; }
    done
fi
[[ -n $coral && -x $coral ]] || die "no coral program (build the release preset or give --coral)"
[[ -n $out ]] || out="$(dirname "$(dirname "$(dirname "$coral")")")/headless-day"
mkdir -p "$out"

if [[ -z $data_root ]]; then
    if [[ -d /dev/shm && -w /dev/shm ]]; then data_root=/dev/shm; else data_root=${TMPDIR:-/tmp}; fi
fi
saves=$(mktemp -d "$data_root/coral-day.XXXXXX")
trap 'rm -rf "$saves"' EXIT

# One insertion buys 100 spins at any bet, and no spin is shorter than two seconds: this
# much credit outlasts the run.
insert=$((seconds / 200 + 2))

run_one() {
    local t=$1 b=$2 file="$out/table${t}_bet${b}.json" dir="$saves/t${t}_b${b}"
    mkdir -p "$dir"
    if ! "$coral" --headless --seconds "$seconds" --seed "$seed" --data-dir "$dir" --table "$t" --bet "$b" \
        --insert "$insert" --auto --summary "$file.raw" 2>"$out/table${t}_bet${b}.log"; then
        echo "headless-day: table $t at $b failed; see $out/table${t}_bet${b}.log" >&2
        return 1
    fi
    jq --argjson t "$t" --argjson b "$b" --argjson n "$insert" --argjson s "$seconds" \
        '. + {run: {table: $t, bet: $b, insert: $n, seconds: $s}}' "$file.raw" >"$file"
    rm -f "$file.raw"
}

started=$(date +%s)
files=()
for t in $tables; do
    for b in $bets; do
        while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
        rm -f "$out/table${t}_bet${b}.json"
        run_one "$t" "$b" &
        files+=("$out/table${t}_bet${b}.json")
    done
done
wait || true
# A run that failed left no summary (and said why).
for f in "${files[@]}"; do [[ -s $f ]] || die "no summary $f"; done
echo "headless-day: ${#files[@]} runs of $seconds s in $(($(date +%s) - started)) s of wall time; summaries in $out" >&2

status=0
check_files "${files[@]}" || status=1
print_table "${files[@]}"
if ((status == 0)); then
    echo
    echo "Money adds up in every run: gift_growth = points_paid = winnings_growth, credit spent = spins x bet, no errors."
fi
exit $status
