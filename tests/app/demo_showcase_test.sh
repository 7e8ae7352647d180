#!/usr/bin/env bash
# ./play's demonstration: the demo table from an empty machine, with ./play's own seed, length
# and insertions, shows every celebration and every creature kind. The numbers are read from
# ./play, so the two cannot drift apart.
#   demo_showcase_test.sh CORAL PLAY
set -uo pipefail
coral=$1
play=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

value() { sed -n "s/^$1=\([0-9]*\)$/\1/p" "$play"; }
seed=$(value DEMO_SEED)
seconds=$(value DEMO_SECONDS)
inserts=$(value DEMO_INSERTS)
if [[ -z $seed || -z $seconds || -z $inserts ]]; then
  echo "FAILED: $play does not set DEMO_SEED, DEMO_SECONDS and DEMO_INSERTS"
  exit 1
fi

"$coral" --headless --seconds "$seconds" --seed "$seed" --table 4 --bet 100 --insert "$inserts" --auto \
  --data-dir "$work/data" --summary "$work/summary.json" >"$work/out.txt" 2>&1 || {
  echo "FAILED: the session ended with $?"; tail -n 20 "$work/out.txt"; exit 1; }

python3 - "$work/summary.json" "$seed" "$seconds" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
missing = [f"the {k} celebration" for k, n in s["celebrations"].items() if n <= 0]
for kind, played in s["creatures"].items():
    n = played.get("crossings", played.get("series", 0))
    if n <= 0:
        missing.append("the " + kind.replace("_", " ") + ("" if kind != "gaori" else " (stingray)"))
if s["errors"] or s["try_over"]:
    missing.append(f"a session without errors ({s['errors']} errors, {s['try_over']} searches over)")
print("celebrations", s["celebrations"])
print("creatures", s["creatures"])
if missing:
    print(f"FAILED: seed {sys.argv[2]}, {sys.argv[3]} s: no " + ", no ".join(missing))
    sys.exit(1)
print(f"every celebration and creature in {sys.argv[3]} s with seed {sys.argv[2]}")
PY
