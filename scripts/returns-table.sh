#!/usr/bin/env bash
# The README's table of what every shipped table returns at every bet, and how many spins an
# hour it plays there, measured by `coral-prob simulate --game`, written between the markers
# of README.md (or printed).
#
#   scripts/returns-table.sh [--build DIR] [--spins N] [--seed S] [--print]
#
# --build  a build folder with coral-prob and assets/prob.sci (default build/release)
# --spins  spins per table and bet (default 1000000000)
# --seed   the simulations' seed (default 1)
# --print  print the table instead of writing it into README.md
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
spins=1000000000
seed=1
print=0
while (($#)); do
    case $1 in
        --build) build=${2:?}; shift 2 ;;
        --spins) spins=${2:?}; shift 2 ;;
        --seed) seed=${2:?}; shift 2 ;;
        --print) print=1; shift ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
        *) echo "returns-table: unknown option $1" >&2; exit 2 ;;
    esac
done
die() {
    echo "returns-table: $*" >&2
    exit 2
}
command -v jq >/dev/null || die "needs jq"
tool="$build/src/app/coral-prob"
sci="$build/assets/prob.sci"
[[ -x $tool ]] || die "no $tool: build the release preset first"
[[ -f $sci ]] || die "no $sci"

count=$("$tool" inspect "$sci" --json --game-spins 0 | jq '.tables | length')
((count > 0)) || die "$sci holds no table"

table="| table | bet 50 | bet 100 | bet 200 | bet 300 |"$'\n'"|---|---|---|---|---|"
for ((t = 0; t < count; t++)); do
    label=$(basename "$(ls "$root"/assets/tables/*.json | sed -n "$((t + 1))p")" .json | sed 's/^[0-9]*-//')
    row="| $((t + 1)) ${label:-}"
    for bet in 50 100 200 300; do
        echo "returns-table: table $((t + 1)), bet $bet, $spins spins" >&2
        json=$("$tool" simulate "$sci" --table "$t" --bet "$bet" --spins "$spins" --seed "$seed" --game --every-bet-spins 0 --json 2>/dev/null)
        cell=$(jq -r '"\(.return.per_bet * 1000 | round / 10) % (\(.return.ci95_low * 1000 | round / 10) to \(.return.ci95_high * 1000 | round / 10) %), \(.spins_per_hour | round) spins an hour"' <<<"$json")
        row+=" | $cell"
    done
    table+=$'\n'"$row |"
done
note="Measured by \`scripts/returns-table.sh\`: \`coral-prob simulate --game\`, $spins spins a table and bet, seed $seed; the return per 100 staked, its 95% interval, and spins an hour."
block="$table"$'\n\n'"$note"

if ((print)); then
    echo "$block"
    exit 0
fi
readme="$root/README.md"
begin='<!-- returns-table: made by scripts/returns-table.sh -->'
end='<!-- end of returns-table -->'
grep -qF "$begin" "$readme" && grep -qF "$end" "$readme" || die "README.md has no markers for the table"
tmp=$(mktemp)
awk -v b="$begin" -v e="$end" -v block="$block" '
    $0 == b { print; print block; skip = 1; next }
    $0 == e { skip = 0 }
    !skip { print }' "$readme" >"$tmp"
mv "$tmp" "$readme"
echo "returns-table: README.md updated" >&2
