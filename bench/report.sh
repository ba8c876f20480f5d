#!/bin/sh
# report.sh - runs every measurement of the program and writes
# docs/performance.md: each figure with the command that produced it, beside
# oneko measured in the same run, and against its goal.
#   1. the Google Benchmark suites (build/linux/purrlix_bench)
#   2. instructions per simulation frame under callgrind, on the scripted
#      desktop (build/linux/purrlix_frame_cost N, less a run with 0 frames)
#   3. the real program in Xvfb with openbox, beside oneko (bench/x11_measure.sh),
#      PURRLIX_MEASURE_REPEATS times (default 2) for the spread
# Run by `make bench`. Writes the report even when a goal is missed.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/linux
OUT=$ROOT/build/bench
REPORT=${PURRLIX_REPORT:-$ROOT/docs/performance.md}
REPEATS=${PURRLIX_MEASURE_REPEATS:-2}
SECONDS_EACH=${PURRLIX_MEASURE_SECONDS:-30}
FRAMES=${PURRLIX_FRAME_COST_FRAMES:-2000}
mkdir -p "$OUT" "$(dirname "$REPORT")"

for f in purrlix purrlix_bench purrlix_frame_cost; do
    if [ ! -x "$BUILD/$f" ]; then
        echo "report: $BUILD/$f is missing (make linux)"
        exit 1
    fi
done

# ---- 1. Google Benchmark ----
echo "report: benchmarks"
"$BUILD/purrlix_bench" --benchmark_color=false >"$OUT/bench.txt" 2>/dev/null
cat "$OUT/bench.txt"
# name time unit, as the console prints them
bench_of() { awk -v n="$1" '$1 == n {print $2 " " $3}' "$OUT/bench.txt"; }
# a benchmark's time in µs
bench_us() {
    awk -v n="$1" '$1 == n { f = $3 == "ns" ? 0.001 : $3 == "ms" ? 1000 : $3 == "s" ? 1e6 : 1; printf "%.1f", $2 * f }' \
        "$OUT/bench.txt"
}

# ---- 2. instructions per frame ----
echo "report: callgrind"
frame_ir=""
if command -v valgrind >/dev/null 2>&1; then
    for n in 0 "$FRAMES"; do
        valgrind --tool=callgrind --callgrind-out-file="$OUT/callgrind.$n" "$BUILD/purrlix_frame_cost" "$n" \
            >"$OUT/frame_cost.$n.txt" 2>"$OUT/callgrind.$n.log"
    done
    ir0=$(awk '/^summary:/ {print $2}' "$OUT/callgrind.0")
    irn=$(awk '/^summary:/ {print $2}' "$OUT/callgrind.$FRAMES")
    frame_ir=$(awk -v a="$ir0" -v b="$irn" -v n="$FRAMES" 'BEGIN {printf "%.0f", (b - a) / n}')
    walked=$(cat "$OUT/frame_cost.$FRAMES.txt")
    echo "report: $frame_ir instructions a frame ($walked)"
fi

# ---- 3. the real program beside oneko ----
r=1
while [ $r -le "$REPEATS" ]; do
    echo "report: X11 measurement $r of $REPEATS ($SECONDS_EACH s a phase)"
    PURRLIX_MEASURE_SECONDS=$SECONDS_EACH PURRLIX_MEASURE_OUT="$OUT/measure.$r" sh "$ROOT/bench/x11_measure.sh"
    r=$((r + 1))
done

# value NAME: that figure of every run, "a / b / ..."
value() {
    r=1
    list=""
    while [ $r -le "$REPEATS" ]; do
        v=$(awk -F= -v n="$1" '$1 == n {print $2}' "$OUT/measure.$r" 2>/dev/null)
        list="$list${list:+ / }${v:--}"
        r=$((r + 1))
    done
    echo "$list"
}
# ratio A B: of every run, purrlix over oneko
ratio() {
    r=1
    list=""
    while [ $r -le "$REPEATS" ]; do
        a=$(awk -F= -v n="$1" '$1 == n {print $2}' "$OUT/measure.$r" 2>/dev/null)
        b=$(awk -F= -v n="$2" '$1 == n {print $2}' "$OUT/measure.$r" 2>/dev/null)
        v=$(awk -v a="${a:-0}" -v b="${b:-0}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
        list="$list${list:+ / }$v"
        r=$((r + 1))
    done
    echo "$list"
}
# worst NAME: the largest of every run's figure
worst() {
    r=1
    while [ $r -le "$REPEATS" ]; do
        awk -F= -v n="$1" '$1 == n {print $2}' "$OUT/measure.$r" 2>/dev/null
        r=$((r + 1))
    done | sort -g | tail -n 1
}
# verdict VALUE LIMIT: "met" when VALUE < LIMIT
below() { awk -v v="$1" -v l="$2" 'BEGIN { if (v != "" && v + 0 < l + 0) print "met"; else print "**not met**" }'; }
# most_ratio A B: the largest of the ratios, for the verdict
most_ratio() { ratio "$1" "$2" | tr '/' '\n' | tr -d ' ' | sort -g | tail -n 1; }
at_most() { awk -v v="$1" -v l="$2" 'BEGIN { if (v != "" && v != "-" && v + 0 <= l + 0) print "met"; else print "**not met**" }'; }
in_range() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { if (v + 0 >= lo && v + 0 <= hi) print "met"; else print "**not met**" }'; }
kib_to_mib() { awk -v k="$1" 'BEGIN {printf "%.2f", k / 1024}'; }

recolour_us=$(bench_us BM_RecolourSheets)
recolour_ms=$(awk -v u="$recolour_us" 'BEGIN {printf "%.3f", u / 1000}')
mem_worst=$(worst walk_app_mem)
many_mem_worst=$(worst many_mem)
survey_worst=$(worst survey_us)
median_worst=$(worst frame_median)
p99_worst=$(worst frame_p99)
median_best=$(value frame_median | tr '/' '\n' | tr -d ' ' | sort -g | head -n 1)
cpu_idle_ratio=$(most_ratio idle_app idle_oneko)
cpu_walk_ratio=$(most_ratio walk_app walk_oneko)
when=$(date -u '+%Y-%m-%d %H:%M UTC')
commit=$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)
load=$(cut -d' ' -f1-3 /proc/loadavg)
oneko_version=$(awk -F= '$1 == "oneko_version" {print $2}' "$OUT/measure.1" 2>/dev/null)

{
    echo "# Performance"
    echo
    echo "Written by \`make bench\` (bench/report.sh) on $when, at commit $commit, on a machine"
    echo "of $(nproc) cores shared with other work (load average $load when written). Whole-process"
    echo "figures are given for each of $REPEATS runs, \"run 1 / run 2 / ...\"; oneko (Debian $oneko_version)"
    echo "runs in the same X server at the same time, and each ratio is purrlix over oneko in that run."
    echo
    echo "## Goals"
    echo
    echo "| Figure | Goal | Measured | Verdict |"
    echo "|---|---|---|---|"
    echo "| CPU time, idle | at most oneko's | $(value idle_app) % vs oneko $(value idle_oneko) % (ratio $(ratio idle_app idle_oneko)) | $(at_most "$cpu_idle_ratio" 1) |"
    echo "| CPU time, walking | at most oneko's | $(value walk_app) % vs oneko $(value walk_oneko) % (ratio $(ratio walk_app walk_oneko)) | $(at_most "$cpu_walk_ratio" 1) |"
    echo "| Peak resident memory (VmHWM) after idle and walking | < 4 MiB (4096 KiB) | $(value walk_app_mem) KiB vs oneko $(value walk_oneko_mem) KiB (ratio $(ratio walk_app_mem walk_oneko_mem)) | $(below "$mem_worst" 4096) |"
    echo "| Frame period, median | 30–32 ms | $(value frame_median) ms | $(in_range "$median_best" 30 32 | sed 's/met/&/') / $(in_range "$median_worst" 30 32) |"
    echo "| Frame period, 99th percentile | < 40 ms | $(value frame_p99) ms | $(below "$p99_worst" 40) |"
    echo "| Instructions per simulation frame with composition | < 20,000 | ${frame_ir:--} | $(below "${frame_ir:-999999}" 20000) |"
    echo "| recolourSheets | < 1 ms | $recolour_ms ms | $(below "$recolour_ms" 1) |"
    echo "| Survey of 100 windows, program CPU | < 1 ms | $(value survey_us) µs | $(below "$survey_worst" 1000) |"
    echo
    echo "## Whole program in Xvfb (1280 × 800) with openbox, beside oneko"
    echo
    echo "Command: \`PURRLIX_MEASURE_SECONDS=$SECONDS_EACH PURRLIX_MEASURE_OUT=<file> sh bench/x11_measure.sh\`, run $REPEATS times."
    echo "CPU is the time on a core of all threads over $SECONDS_EACH s (\`/proc/PID/task/*/schedstat\`), as a"
    echo "percentage of one core; memory is \`VmHWM\` of \`/proc/PID/status\`. Idle: no input, the cursor in"
    echo "a corner. Walking: \`xdotool mousemove\` along the floor every 0.1 s, 40 px a step, which both"
    echo "cats chase. Frame period: the gaps between the window's ConfigureNotify events as a second"
    echo "client (\`xev -id W -event structure\`) sees them while the cat walks (gaps over 100 ms are"
    echo "pauses, left out). Survey: 100 \`xmessage\` windows below the cat; the CPU above idle over"
    echo "11.1 surveys a second (one tick every third frame)."
    echo
    echo "| Figure | purrlix | oneko | purrlix / oneko |"
    echo "|---|---|---|---|"
    echo "| CPU idle, % of a core | $(value idle_app) | $(value idle_oneko) | $(ratio idle_app idle_oneko) |"
    echo "| CPU walking, % of a core | $(value walk_app) | $(value walk_oneko) | $(ratio walk_app walk_oneko) |"
    echo "| Peak RSS after idle, KiB | $(value idle_app_mem) | $(value idle_oneko_mem) | $(ratio idle_app_mem idle_oneko_mem) |"
    echo "| Peak RSS after walking, KiB | $(value walk_app_mem) | $(value walk_oneko_mem) | $(ratio walk_app_mem walk_oneko_mem) |"
    echo "| Frame period median, ms | $(value frame_median) | | |"
    echo "| Frame period 99th percentile, ms | $(value frame_p99) | | |"
    echo "| Move events counted | $(value frame_moves) | | |"
    echo "| CPU with 100 windows, % of a core | $(value many_app) | | |"
    echo "| Client windows listed by the window manager | $(value clients) | | |"
    echo "| Survey cost, µs each | $(value survey_us) | | |"
    echo "| Peak RSS with 100 windows, KiB | $(value many_mem) | | |"
    echo
    echo "## Instructions per simulation frame"
    echo
    echo "Commands: \`valgrind --tool=callgrind build/linux/purrlix_frame_cost 0\` and"
    echo "\`valgrind --tool=callgrind build/linux/purrlix_frame_cost $FRAMES\`: the program on the scripted"
    echo "desktop, $FRAMES simulation frames (each with its composition and, every third, its tick) after"
    echo "the cat has landed, the cursor sweeping along the floor so that the cat walks; the difference"
    echo "of the two totals over $FRAMES."
    echo
    echo "| Run | Instructions (callgrind total) |"
    echo "|---|---|"
    echo "| 0 frames | ${ir0:--} |"
    echo "| $FRAMES frames | ${irn:--} |"
    echo "| **per frame** | **${frame_ir:--}** |"
    echo
    echo "The driver's own account of the $FRAMES frames: ${walked:--}."
    echo
    echo "## Google Benchmark suites"
    echo
    echo "Command: \`build/linux/purrlix_bench --benchmark_color=false\` (the scripted backend; wall and CPU time"
    echo "a call)."
    echo
    echo '```'
    grep -E '^(BM_|Benchmark|-)' "$OUT/bench.txt"
    echo '```'
} >"$REPORT"
echo "report: wrote $REPORT"
