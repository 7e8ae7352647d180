#!/usr/bin/env bash
# What the game refuses on its command line and in its input files: each case exits 2 with a
# message of a line or two that says what is wrong, and never crashes or runs on a value it
# made up.
#   refused_arguments_test.sh CORAL
set -uo pipefail
coral=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

# The input files: a list nested far deeper than any entry, and a time no double holds.
python3 -c 'import sys; sys.stdout.write("[{\"t\": 1, \"key\": \"space\"}, " + "[" * 100000 + "]" * 100000 + "]")' >"$work/deep.json"
printf '[{"t": 1e400, "key": "space"}]' >"$work/huge.json"

# arguments | what the message must say
cases=(
  "--headless --seconds nan|--seconds: 'nan' is not a finite number"
  "--headless --seconds inf|--seconds: 'inf' is not a finite number"
  "--headless --seconds 1 --fps nan|--fps: 'nan' is not a finite number"
  "--headless --seconds 1 --seed -1|'-1' is not a seed"
  "--headless --seconds 1 --seed 18446744073709551616|'18446744073709551616' is not a seed"
  "--headless --seconds 1 --seed 99999999999999999999999|is not a seed"
  "--headless --seconds 1 --seed 12abc|'12abc' is not a seed"
  "--headless --seconds 1 --input $work/deep.json|$work/deep.json: entry 2: nested more than"
  "--headless --seconds 1 --input $work/huge.json|$work/huge.json: entry 1: the number 1e400 is too large"
  "--seconds 1 --shot-on celebration:dragon=$work/x.png|'celebration:dragon' is none of"
  "--seconds 1 --shot-on night:deep=$work/x.png|'night:deep' is none of"
)
for c in "${cases[@]}"; do
  args=${c%%|*}
  want=${c#*|}
  # shellcheck disable=SC2086
  out=$("$coral" $args --data-dir "$work/data" 2>&1)
  rc=$?
  if [[ $rc -ne 2 ]]; then
    echo "FAILED: coral $args exits $rc (2 wanted): ${out:0:300}"
    fails=$((fails + 1))
  elif ! grep -qF -- "$want" <<<"$out"; then
    echo "FAILED: coral $args says '${out:0:300}', not '$want'"
    fails=$((fails + 1))
  elif [[ ${#out} -gt 400 ]]; then
    echo "FAILED: coral $args answers with ${#out} characters"
    fails=$((fails + 1))
  fi
done

# The largest seed is a seed.
"$coral" --headless --seconds 0.1 --seed 18446744073709551615 --data-dir "$work/data" --summary "$work/s.json" \
  || { echo "FAILED: the seed 2^64 - 1 is refused"; fails=$((fails + 1)); }
grep -q '"seed": 18446744073709551615' "$work/s.json" || { echo "FAILED: the summary lacks the seed"; fails=$((fails + 1)); }

[[ $fails -eq 0 ]] && echo "all refused as they should be"
exit $((fails > 0))
