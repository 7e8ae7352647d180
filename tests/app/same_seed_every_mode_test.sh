#!/usr/bin/env bash
# One seed plays one session however it is shown: headless, drawn off-screen for screenshots,
# and in a window (on a virtual X display, with a fixed step per frame). Their summaries agree
# in everything but what the machine's clock and memory measure, and a picture taken after the
# loading screen is gone shows the cabinet.
#   same_seed_every_mode_test.sh CORAL
set -uo pipefail
coral=$1
command -v jq >/dev/null || { echo "jq is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() {
  echo "FAILED: $*"
  fails=$((fails + 1))
}
seconds=16
common=(--seed 11 --seconds "$seconds" --table 4 --insert 1 --auto --silent)
# What differs between modes by nature: who drew, how long it took, how many frames waited
# for images (they pass no game time), and the memory.
measured='del(.backend, .frames, .cpu_seconds, .load_ms, .frame_us, .memory_bytes)'

run() {  # NAME ARGS...
  local name=$1
  shift
  "$@" "${common[@]}" --data-dir "$work/$name" --summary "$work/$name.json" >"$work/$name.log" 2>&1 \
    || fail "$name exits $?: $(tail -c 600 "$work/$name.log")"
}

run headless "$coral" --headless
# One picture late in the run, as ./play takes its last one: the run must not wait in the
# loading scene for the images meanwhile.
SDL_VIDEODRIVER=dummy run offscreen "$coral" --shot "$((seconds - 1))=$work/late.png" --shot "4=$work/early.png"
if command -v xvfb-run >/dev/null; then
  # The X and D-Bus client libraries keep a little memory to the end, which a sanitized build
  # would report as ours.
  ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" SDL_VIDEODRIVER=x11 run window xvfb-run -a -s "-screen 0 640x800x24" "$coral" --fps 60
else
  echo "no xvfb-run: the window is left out"
fi

[[ $(jq .spins "$work/headless.json") -ge 2 ]] || fail "too few spins to tell sessions apart: $(cat "$work/headless.json")"
for mode in offscreen window; do
  [[ -f $work/$mode.json ]] || continue
  jq -S "$measured" "$work/headless.json" >"$work/a.json"
  jq -S "$measured" "$work/$mode.json" >"$work/b.json"
  diff -u "$work/a.json" "$work/b.json" >"$work/diff.txt" || fail "$mode plays another session than headless: $(cat "$work/diff.txt")"
done
[[ -s $work/late.png && -s $work/early.png ]] || fail "the screenshots were not written"
[[ $(jq -r .scene "$work/offscreen.json") == Main ]] || fail "the off-screen run ended in scene $(jq -r .scene "$work/offscreen.json")"

[[ $fails -eq 0 ]] && echo "the same session in every mode"
exit $((fails > 0))
