#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random instants, over and over, on one data folder,
# and after every kill checks that nothing shown was lost and nothing paid twice:
#
#   scripts/kill-loop.sh [--kills N] [--lanes L] [--coral PATH] [--table N] [--seed S]
#                        [--min-delay SEC] [--max-delay SEC] [--check-every K] [--keep DIR]
#
# After each kill the files are read as the next start will read them (info.dat, menu.json,
# recall.dat) and the start's settlement is worked out from them: the gift it will come to must
# equal the winnings the accounting will hold, less the gift paid out, plus the offset of the
# last clear of the totals. Every K-th kill (and the last) the game is really started without
# play, and what it leaves on the disk must be exactly that settlement, with no payment left
# in flight and the recall's lines adding up to the gift. L lanes run side by side, each with a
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
    """The files as a start reads them; raises on anything a start would refuse."""
    info = read("info.dat")
    fresh = info is None  # killed before its first save: the next start is a first start
    lines = info.split("\n") if info is not None else ["20", "100", "0", "0", "0", "-1", ""]
    if len(lines) != 7 or lines[6] != "":
        raise ValueError("info.dat is not six lines: %r" % info)
    version, bet, bingo, index, gift, nxt = (int(x) for x in lines[:6])
    books = json.loads(read("menu.json") or '{"m_nInfo2": 0, "m_nInfo4": 0}')
    recall = {"offset": 0, "clear": None, "owed": None, "spins": []}
    text = read("recall.dat")
    if text is not None:
        at = text.rfind("check ")
        body, check = text[:at], text[at + 6:]
        if check != "%08x\n" % zlib.crc32(body.encode("ascii")):
            raise ValueError("recall.dat fails its check")
        for line in body.split("\n")[1:-1]:
            word, *v = line.split(" ")
            v = [int(x) for x in v]
            if word == "offset": recall["offset"] = v[0]
            elif word == "clear": recall["clear"] = v
            elif word == "owed": recall["owed"] = v
            elif word == "spin": recall["spins"].append(v)
    if fresh:
        recall["owed"] = None
    return {"gift": gift, "bingo": bingo, "version": version, "W": books.get("m_nInfo2", 0),
            "P": books.get("m_nInfo4", 0), "recall": recall}

def settle(s):
    """What the next start makes of these files."""
    r = s["recall"]
    offset, owed = r["offset"], list(r["owed"]) if r["owed"] else None
    W, P, G, bingo = s["W"], s["P"], s["gift"], s["bingo"]
    if r["clear"]:
        cw, cp, co = r["clear"]
        if W == cw and P == cp and not (cw == 0 and cp == 0):
            offset = co
            if owed: owed[2] += cw
    add = book = 0
    if owed:
        T, B, A, R = owed[:4]
        if G < T:
            add, bingo = T - G, B
        booked = W - A if W >= A else W
        book = min(max(R - booked, 0), R)
    pay = max(bingo, 0)
    return {"gift": G + add + pay, "W": W + book + pay, "P": P, "offset": offset}

def violation(what):
    figures["violations"] += 1
    problems.append("kill %d: %s" % (figures["kills"], what))

def run(args):
    return subprocess.Popen([coral, "--headless", "--scene", "Main", "--data-dir", data] + args,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)

first = True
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
    except Exception as e:  # a start would find these files damaged
        violation("after the kill: %s" % e)
        continue
    if s["recall"]["owed"]:
        figures["in_flight"] += 1
    expect = settle(s)
    if expect["W"] - expect["P"] + expect["offset"] != expect["gift"]:
        violation("the next start would make the gift %d against winnings %d - paid out %d + offset %d"
                  % (expect["gift"], expect["W"], expect["P"], expect["offset"]))
    if i % every == every - 1 or i == kills - 1:
        c = run(["--seconds", "0.05", "--summary", os.devnull])
        c.wait()
        figures["checked_starts"] += 1
        try:
            after = state()
        except Exception as e:
            violation("after the checked start: %s" % e)
            continue
        r = after["recall"]
        got = {"gift": after["gift"], "W": after["W"], "P": after["P"], "offset": r["offset"]}
        if got != expect:
            violation("the start made %s of what the kill left, not %s" % (got, expect))
        if r["owed"] or r["clear"]:
            violation("the start left a payment or a clear in flight")
        if after["bingo"] > 0:
            violation("the start left a running win's remainder of %d unpaid" % after["bingo"])
        spins = r["spins"]
        figures["spins_seen"] = max(figures["spins_seen"], len(spins))
        for a, b in zip(spins, spins[1:]):
            if b[8] != a[8] + b[7]:
                violation("recall lines do not add up: %s then %s" % (a, b))
                break
        if spins and spins[-1][8] != after["gift"]:
            violation("the recall's last line says gift %d, info.dat %d" % (spins[-1][8], after["gift"]))

figures["problems"] = problems[:20]
figures["gift"] = settle(state())["gift"]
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
