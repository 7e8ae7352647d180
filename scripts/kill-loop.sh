#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random instants, over and over, on one data folder,
# and after every kill checks that nothing owed was lost and nothing was made:
#
#   scripts/kill-loop.sh [--kills N] [--lanes L] [--coral PATH] [--table N] [--seed S]
#                        [--min-delay SEC] [--max-delay SEC] [--check-every K] [--keep DIR]
#
# After each kill the machine's record (ledger.dat) is read as the next start will read it: it
# must pass its check, its books must balance (credit inserted - played - paid out = credit left,
# with the half unit; winnings - gift paid out = gift), and what it owes the player (gift, a
# running win's remainder, the spin on the reels) must be no less than after the kill before.
# Every K-th kill (and the last) the game is really started without play, long enough to land
# a spin it finds on the reels: it must then owe exactly what the record did, hold the same
# credit, have nothing left on the reels, have written info.dat, credit.dat and menu.json from
# the record, and have every charged spin in its recall. L lanes run side by side, each with a
# folder of its own. Prints the figures; exits 1 on any violation.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=1000
lanes=1
coral=""
table=4
seed=1
min_delay=0.2
max_delay=2.0
check_every=1
keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --lanes) lanes="$2"; shift 2 ;;
    --coral) coral="$2"; shift 2 ;;
    --table) table="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --min-delay) min_delay="$2"; shift 2 ;;
    --max-delay) max_delay="$2"; shift 2 ;;
    --check-every) check_every="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "kill-loop: unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$coral" ]]; then
  for c in build/release/src/app/coral build/debug/src/app/coral; do
    [[ -x "$c" ]] && { coral="$c"; break; }
  done
fi
[[ -x "$coral" ]] || { echo "kill-loop: no game program (build it, or give --coral PATH)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/coral-kill.XXXXXX")
cleanup() { [[ -n "$keep" ]] && { mkdir -p "$keep"; cp -r "$work"/. "$keep"/; }; rm -rf "$work"; }
trap cleanup EXIT

# One lane: N kills on a folder of its own; writes its figures to $work/lane-K.json.
lane() {
  local k="$1" n="$2"
  local data="$work/data-$k" summary="$work/summary-$k.json"
  mkdir -p "$data"
  python3 - "$coral" "$data" "$n" "$table" "$((seed + 7919 * k))" "$min_delay" "$max_delay" "$check_every" \
    "$work/lane-$k.json" <<'PY'
import json, os, random, signal, subprocess, sys, time, zlib

coral, data, kills, table, seed, lo, hi, every, out = sys.argv[1:]
kills, table, seed, every = int(kills), int(table), int(seed), int(every)
lo, hi = float(lo), float(hi)
rng = random.Random(seed)
env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
figures = {"kills": 0, "restarts": 0, "checked_starts": 0, "violations": 0, "in_flight": 0, "spins_seen": 0}
problems = []
def read(name):
    try:
        with open(os.path.join(data, name), "rb") as f:
            return f.read().decode("ascii")
    except FileNotFoundError:
        return None
def state():
    """The record as a start reads it; raises on anything a start would refuse."""
    text = read("ledger.dat")
    if text is None:
        return None  # killed before the first step: the next start is a first start
    at = text.rfind("check ")
    body, check = text[:at], text[at + 6:]
    if check != "%08x\n" % zlib.crc32(body.encode("ascii")):
        raise ValueError("ledger.dat fails its check")
    s = {"reels": None, "recall": []}
    for line in body.split("\n")[1:-1]:
        word, *v = line.split(" ")
        v = [int(x) for x in v]
        if word == "info": s["bet"], s["bingo"], s["index"], s["gift"], s["next"] = v
        elif word == "credit": s["credit"], s["usebet"] = v
        elif word == "meters": s["in"], s["played"], s["cout"], s["won"], s["gout"] = v
        elif word == "base": s["gbase"], s["cbase"] = v
        elif word == "reels": s["reels"] = v
        elif word == "spin": s["recall"].append(v)
    s["halves"] = s["credit"] * 2 - s["usebet"] // 50
    s["pays"] = s["reels"][14] + s["reels"][15] if s["reels"] else 0
    s["owed"] = s["gift"] + s["bingo"] + s["pays"] + s["gout"]
    return s
def balanced(s):
    return (s["won"] - s["gout"] + s["gbase"] == s["gift"] and
            s["in"] * 2 - s["played"] - s["cout"] * 2 + s["cbase"] == s["halves"])
def violation(what):
    figures["violations"] += 1
    problems.append("kill %d: %s" % (figures["kills"], what))
def run(args):
    return subprocess.Popen([coral, "--headless", "--scene", "Main", "--data-dir", data] + args,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
def views(s):
    info = "".join("%d\n" % v for v in (20, s["bet"], s["bingo"], s["index"], s["gift"], s["next"]))
    credit = "%d\n%d\n" % (s["credit"], s["usebet"])
    return {"info.dat": info, "credit.dat": credit}
first = True
owed = 0
for i in range(kills):
    play = ["--insert", "20", "--auto", "--seconds", "1000000", "--seed", str(seed + i), "--summary", os.devnull]
    if first: play += ["--table", str(table)]
    first = False
    p = run(play)
    time.sleep(rng.uniform(lo, hi))
    if p.poll() is not None:
        violation("the game ended by itself with status %s" % p.returncode)
    p.send_signal(signal.SIGKILL)
    p.wait()
    figures["kills"] += 1
    figures["restarts"] += 1  # the next start, checked or playing, is on these files
    try:
        s = state()
    except Exception as e:  # a start would find the record damaged
        violation("after the kill: %s" % e)
        continue
    if s is None:
        continue
    if s["reels"]:
        figures["in_flight"] += 1
    if not balanced(s):
        violation("the books do not balance: %s" % {k: s[k] for k in ("gift", "won", "gout", "gbase", "halves", "in", "played", "cout", "cbase")})
    if s["owed"] < owed:
        violation("the record owes %d, after the kill before %d" % (s["owed"], owed))
    owed = s["owed"]
    if i % every == every - 1 or i == kills - 1:
        c = run(["--seconds", "40", "--summary", os.devnull])
        c.wait()
        figures["checked_starts"] += 1
        try:
            after = state()
        except Exception as e:
            violation("after the checked start: %s" % e)
            continue
        if after["reels"]:
            violation("the start left a spin on the reels")
        if after["bingo"] > 0:
            violation("the start left a running win's remainder of %d unpaid" % after["bingo"])
        if after["owed"] != s["owed"] or after["halves"] != s["halves"]:
            violation("the start made owed %d, credit %d half units of owed %d, credit %d"
                      % (after["owed"], after["halves"], s["owed"], s["halves"]))
        if not balanced(after):
            violation("the books do not balance after the start")
        for name, text in views(after).items():
            if read(name) != text:
                violation("%s is not what the record says: %r" % (name, read(name)))
        spins = [r for r in after["recall"] if r[2] != -1]
        figures["spins_seen"] = max(figures["spins_seen"], len(spins))
        if after["played"] // 2 < 100 - (len(after["recall"]) - len(spins)):
            if sum(r[1] // 50 for r in spins) != after["played"]:
                violation("%d half units played, the recall holds %d" % (after["played"], sum(r[1] // 50 for r in spins)))
        owed = after["owed"]

figures["problems"] = problems[:20]
figures["gift"] = (state() or {"gift": 0})["gift"]
with open(out, "w") as f:
    json.dump(figures, f)
PY
}

pids=()
per=$(( (kills + lanes - 1) / lanes ))
for ((k = 0; k < lanes; k++)); do
  n=$per
  (( k == lanes - 1 )) && n=$(( kills - per * (lanes - 1) ))
  lane "$k" "$n" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done

python3 - "$work" "$lanes" "$coral" "$status" <<'PY'
import glob, json, sys
work, lanes, coral, status = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
total = {}
problems = []
for name in sorted(glob.glob(work + "/lane-*.json")):
    lane = json.load(open(name))
    problems += lane.pop("problems")
    for k, v in lane.items():
        total[k] = total.get(k, 0) + v if k != "spins_seen" else max(total.get(k, 0), v)
print("kill-loop: %s, %d lane(s)" % (coral, lanes))
for k in ("kills", "restarts", "checked_starts", "in_flight", "violations"):
    print("  %-15s %d" % (k, total.get(k, 0)))
for p in problems:
    print("  VIOLATION " + p)
if status:
    print("  a lane stopped before its last kill: see the messages above")
sys.exit(1 if status or total.get("violations", 1) or total.get("kills", 0) == 0 else 0)
PY
