#!/usr/bin/env bash
# The day script on a short run: it plays, finds the money in order and prints its table, and
# its checker catches each way a summary's money can fail to add up.
#   headless_day_test.sh SCRIPT CORAL
set -uo pipefail
script=$1
coral=$2
command -v jq >/dev/null || { echo "jq is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() {
    echo "FAILED: $*"
    fails=$((fails + 1))
}

# Two short runs of the demo table, the 50 bet (half a credit a spin) and the 300 one.
out=$("$script" --coral "$coral" --seconds 600 --tables 4 --bets "50 300" --jobs 2 --out "$work/day" 2>&1)
rc=$?
[[ $rc -eq 0 ]] || fail "a clean run exits $rc: $out"
for want in "table  bet  spins" "Money adds up in every run"; do
    grep -qF "$want" <<<"$out" || fail "the output lacks '$want': $out"
done
[[ $(grep -cE '^4 +(50|300) +[0-9]+ ' <<<"$out") -eq 4 ]] || fail "not one row per run in both tables: $out"
good="$work/day/table4_bet300.json"
half="$work/day/table4_bet50.json"
[[ $(jq '.spins' "$good") -gt 20 ]] || fail "too few spins to check anything"
"$script" --check "$good" "$half" >/dev/null || fail "--check refuses the summaries the run just passed"

# Each broken summary must be refused, naming what does not add up.
while IFS='#' read -r file edit want; do
    [[ -n $file ]] || continue
    jq "$edit" "$work/day/$file" >"$work/broken.json"
    msg=$("$script" --check "$work/broken.json" 2>&1)
    rc=$?
    [[ $rc -eq 1 ]] || fail "'$edit' on $file: --check exits $rc"
    grep -qF "$want" <<<"$msg" || fail "'$edit' on $file: no '$want' in: $msg"
done <<'CASES'
table4_bet300.json#.gift_growth += 50#gift_growth
table4_bet300.json#.winnings_growth -= 100#winnings_growth
table4_bet300.json#.points_paid += 50#!= points_paid
table4_bet300.json#.credit_spent += 3#credit_spent
table4_bet50.json#.spins += 2#does not match
table4_bet300.json#.errors = 1#errors 1
table4_bet300.json#.credit -= 100#!= inserted
table4_bet300.json#.accounting.credit_in += 300#credit_in
table4_bet300.json#.credit = 0 | .credit_spent = .run.insert * 3 | .spins = .run.insert * 100#credit ran out
table4_bet300.json#.table = 0#table 1 played, 4 asked
table4_bet300.json#del(.run)#no run settings
CASES

"$script" --check "$work/missing.json" >/dev/null 2>&1
[[ $? -eq 1 ]] || fail "a missing summary is not refused"
"$script" --coral "$coral" --bets 75 --out "$work/x" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "a bet the game has not is not a usage error"

[[ $fails -eq 0 ]] && echo "all checks held"
exit $((fails > 0))
