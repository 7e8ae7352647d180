#!/usr/bin/env bash
# The game's speed and memory figures on this machine, each beside its target, from a release
# build: the benchmarks of bench_game and a few runs of the game program itself.
#
#   scripts/figures.sh [--build DIR] [--day] [--out DIR]
#
# --build  a release build folder (default build/release)
# --day    also play a whole day for the memory figures (a few minutes)
# --out    where the raw benchmark output goes (default BUILD/figures)
#
# Figures only: nothing here fails because a target is missed (the table says MISS); the exit
# status is 2 when a measurement cannot be made at all.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
day=0
out=""
while (($#)); do
    case $1 in
        --build) build=${2:?}; shift 2 ;;
        --day) day=1; shift ;;
        --out) out=${2:?}; shift 2 ;;
        -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
        *) echo "figures: unknown option $1" >&2; exit 2 ;;
    esac
done
die() {
    echo "figures: $*" >&2
    exit 2
}
command -v jq >/dev/null || die "needs jq"
bench="$build/bench/bench_game"
coral="$build/src/app/coral"
[[ -x $bench ]] || die "no $bench (configure a release build with the benchmarks on)"
[[ -x $coral ]] || die "no $coral"
[[ -n $out ]] || out="$build/figures"
mkdir -p "$out"
# The software renderer everywhere: no display is needed, and the figures do not depend on one.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [[ -d /dev/shm && -w /dev/shm ]]; then memory_dir=/dev/shm; else memory_dir=${TMPDIR:-/tmp}; fi
disk_dir=$(mktemp -d "${TMPDIR:-/tmp}/coral-figures.XXXXXX")
memory_dir=$(mktemp -d "$memory_dir/coral-figures.XXXXXX")
trap 'rm -rf "$disk_dir" "$memory_dir"' EXIT

# Tab-separated rows as aligned columns.
align() {
    awk -F'\t' '{ for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n[NR] = NF }
        END { for (r = 1; r <= NR; ++r) { line = ""; for (i = 1; i <= n[r]; ++i) line = line (i < n[r] ? sprintf("%-" w[i] "s  ", cell[r, i]) : cell[r, i]); print line } }'
}

rows=()
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$4"$'\t'"$5"); }
# verdict VALUE OP TARGET -> OK / MISS
verdict() { if awk -v v="$1" -v t="$3" "BEGIN { exit !(v $2 t) }"; then echo OK; else echo MISS; fi; }
fmt() { awk -v v="$1" -v d="${2:-2}" 'BEGIN { printf "%.*f", d, v }'; }

run_bench() {  # NAME FILTER [ENV...]
    local name=$1 filter=$2
    shift 2
    echo "figures: $name ..." >&2
    env "$@" "$bench" --benchmark_filter="$filter" --benchmark_format=json --benchmark_out="$out/$name.json" \
        --benchmark_out_format=json >/dev/null 2>"$out/$name.log" || die "$name failed; see $out/$name.log"
    jq -e '.benchmarks | length > 0' "$out/$name.json" >/dev/null || die "$name: no benchmark matched '$filter'"
}
counter() {  # FILE BENCHMARK-PREFIX COUNTER
    jq -r --arg b "$2" --arg c "$3" '[.benchmarks[] | select(.name | startswith($b))][0][$c] // "nan"' "$1"
}

# ---- how soon the player sees something ----------------------------------------------------
run_bench startup 'BM_StartUp'
f="$out/startup.json"
v=$(counter "$f" BM_StartUp process_to_loading_ms)
row "process start -> first frame of Loading" "$(fmt "$v" 0) ms" "<= 1000 ms" "$(verdict "$v" '<=' 1000)" \
    "bench_game BM_StartUp alone: /proc start time to the first drawn frame, 768x1280 software window"
v=$(counter "$f" BM_StartUp load_asked_to_main_ms)
row "load of Main asked -> its first frame" "$(fmt "$v" 0) ms" "<= 1000 ms" "$(verdict "$v" '<=' 1000)" \
    "same run: the frame Loading asks for Main -> Main's first drawn frame, frames at real time"
v=$(counter "$f" BM_StartUp loading_to_main_ms)
row "first frame of Loading -> first frame of Main" "$(fmt "$v" 0) ms" "<= 2000 ms" "$(verdict "$v" '<=' 2000)" \
    "same run: the one-second wait included"
# The game program itself, started cold, drawing its first frame into a file and ending: an
# upper bound of the time to its first frame (it also writes the PNG and shuts down).
shot="$disk_dir/first.png"
t0=$(date +%s%N)
"$coral" --scene Loading --screenshot "$shot" --seconds 0 --data-dir "$disk_dir" >/dev/null 2>&1 || die "coral --screenshot failed"
t1=$(date +%s%N)
v=$(((t1 - t0) / 1000000))
row "coral start -> Loading frame written, ended" "$v ms" "<= 1000 ms" "$(verdict "$v" '<=' 1000)" \
    "wall time of 'coral --scene Loading --screenshot F --seconds 0' (an upper bound)"

# ---- headless --------------------------------------------------------------------------------
run_bench headless_disk 'BM_HourOfAutoplay|BM_BusiestHeadlessFrame' CORAL_BENCH_DATA="$disk_dir"
run_bench headless_memory 'BM_HourOfAutoplay' CORAL_BENCH_DATA="$memory_dir"
# A day of spin starts in a process of its own, so that its first spin is the process's first.
# No save is made in that frame: the saves go to memory to keep the day short.
run_bench spin_start 'BM_SpinStartFrame' CORAL_BENCH_DATA="$memory_dir"
f="$out/headless_disk.json"
m="$out/headless_memory.json"
sp="$out/spin_start.json"
v=$(counter "$f" BM_HourOfAutoplay wall_us_per_frame)
row "Main headless, autoplay: mean frame (saves on disk)" "$(fmt "$v") us" "<= 5 us" "$(verdict "$v" '<=' 5)" \
    "BM_HourOfAutoplay, 3 hours, table 1 at 100, wall time incl. the saves' flushes"
v=$(counter "$f" BM_HourOfAutoplay cpu_us_per_frame)
row "  the same, CPU time only" "$(fmt "$v") us" "<= 5 us" "$(verdict "$v" '<=' 5)" "process CPU time over the same hours"
v=$(counter "$m" BM_HourOfAutoplay wall_us_per_frame)
row "  the same, saves in memory" "$(fmt "$v") us" "<= 5 us" "$(verdict "$v" '<=' 5)" "saves on a memory-backed folder (no flush waits)"
v=$(counter "$f" BM_HourOfAutoplay wall_s_per_hour)
row "an hour of play (saves on disk)" "$(fmt "$v") s" "< 1.1 s" "$(verdict "$v" '<' 1.1)" "wall seconds per 216000 frames"
v=$(counter "$m" BM_HourOfAutoplay wall_s_per_hour)
row "an hour of play (saves in memory)" "$(fmt "$v") s" "< 1.1 s" "$(verdict "$v" '<' 1.1)" "wall seconds per 216000 frames"
row "game time / CPU time" "$(fmt "$(counter "$f" BM_HourOfAutoplay game_per_cpu)" 0)" "" "" \
    "disk; per wall time: $(fmt "$(counter "$f" BM_HourOfAutoplay game_per_wall)" 0) (disk), $(fmt "$(counter "$m" BM_HourOfAutoplay game_per_wall)" 0) (memory)"
v=$(counter "$sp" BM_SpinStartFrame max_us)
row "spin-start frame, worst of a day" "$(fmt "$v" 0) us" "<= 1000 us" "$(verdict "$v" '<=' 1000)" \
    "BM_SpinStartFrame, 16000 spins (a day), the process's first spin included; CPU $(fmt "$(counter "$sp" BM_SpinStartFrame cpu_max_us)" 0) us"
v=$(counter "$sp" BM_SpinStartFrame max_after_first_us)
row "  worst after the first spin" "$(fmt "$v" 0) us" "<= 1000 us" "$(verdict "$v" '<=' 1000)" \
    "CPU $(fmt "$(counter "$sp" BM_SpinStartFrame cpu_max_after_first_us)" 0) us; median $(fmt "$(counter "$sp" BM_SpinStartFrame median_us)") us, p99 $(fmt "$(counter "$sp" BM_SpinStartFrame p99_us)") us; first spin $(fmt "$(counter "$sp" BM_SpinStartFrame first_us)" 0) us"
v=$(counter "$f" BM_BusiestHeadlessFrame real_time)
row "busiest moment, headless frame" "$(fmt "$v") us" "<= 10 us" "$(verdict "$v" '<=' 10)" \
    "BM_BusiestHeadlessFrame: night, jellyfish, fish kept coming, joker celebration; worst $(fmt "$(counter "$f" BM_BusiestHeadlessFrame max_us)" 0) us"
v=$(counter "$f" BM_BusiestHeadlessFrame cpu_time)
row "  the same, CPU time" "$(fmt "$v") us" "<= 10 us" "$(verdict "$v" '<=' 10)" "what the frames cost when the machine is busy with others"

# ---- drawn -----------------------------------------------------------------------------------
run_bench software 'BM_BusiestSoftwareFrame' CORAL_BENCH_DATA="$memory_dir"
f="$out/software.json"
v=$(counter "$f" BM_BusiestSoftwareFrame real_time)
row "busiest moment, software 768x1280 frame" "$(fmt "$v" 1) ms" "<= 8 ms" "$(verdict "$v" '<=' 8)" \
    "BM_BusiestSoftwareFrame: Render() on the dummy driver's 768x1280 window; worst $(fmt "$(counter "$f" BM_BusiestSoftwareFrame max_ms)" 1) ms"
v=$(counter "$f" BM_BusiestSoftwareFrame cpu_ms)
row "  the same, CPU time" "$(fmt "$v" 1) ms" "<= 8 ms" "$(verdict "$v" '<=' 8)" "thread CPU time of the same draws"

# ---- memory ----------------------------------------------------------------------------------
peak_kb() {  # the peak resident set of a run of the game, in kB
    local log="$1"
    shift
    /usr/bin/time -f '%M' -o "$log" "$@" >/dev/null 2>&1 || die "failed: $*"
    tail -1 "$log"
}
if [[ -x /usr/bin/time ]]; then
    echo "figures: an hour of autoplay, drawn off-screen ..." >&2
    mkdir -p "$memory_dir/drawn" "$memory_dir/headless"
    kb=$(peak_kb "$out/rss_offscreen.txt" "$coral" --screenshot "$disk_dir/hour.png" --seconds 3600 --insert 40 --auto \
        --data-dir "$memory_dir/drawn" --silent)
    v=$((kb / 1024))
    row "resident peak, an hour of autoplay" "$v MB" "<= 200 MB" "$(verdict "$v" '<=' 200)" \
        "VmHWM (time -f %M) of coral --screenshot at 3600 s with --auto: every image rasterised, off-screen"
    kb=$(peak_kb "$out/rss_headless.txt" "$coral" --headless --seconds 3600 --insert 40 --auto --data-dir "$memory_dir/headless" --summary /dev/null)
    row "  the same, headless" "$((kb / 1024)) MB" "<= 200 MB" "$(verdict "$((kb / 1024))" '<=' 200)" "coral --headless --seconds 3600"
fi
if ((day)); then
    run_bench day 'BM_DayOfAutoplay' CORAL_BENCH_DATA="$memory_dir"
    f="$out/day.json"
    a=$(counter "$f" BM_DayOfAutoplay alloc_peak_first_hour_MB)
    b=$(counter "$f" BM_DayOfAutoplay alloc_peak_last_hour_MB)
    row "allocated bytes, peak of the first hour" "$(fmt "$a") MB" "" "" "BM_DayOfAutoplay: Host::AllocatedBytes each game second"
    # Growth within the allocator's own noise (half a percent) is no growth.
    row "allocated bytes, peak of the last hour" "$(fmt "$b") MB" "no growth" "$(verdict "$b" '<=' "$(awk -v a="$a" 'BEGIN { print a * 1.005 }')")" \
        "$(jq -r '.benchmarks[0].label' "$f"); same day: worst spin start $(fmt "$(counter "$f" BM_DayOfAutoplay spin_start_max_us)" 0) us, mean frame $(fmt "$(counter "$f" BM_DayOfAutoplay mean_us)") us, process VmHWM $(fmt "$(counter "$f" BM_DayOfAutoplay vm_hwm_MB)" 0) MB"
fi

printf '\nFigures on %s (%s cores), release build %s\n\n' "$(uname -n)" "$(nproc)" "$build"
{
    printf 'figure\tmeasured\ttarget\t\thow\n'
    printf '%s\n' "${rows[@]}"
} | align
