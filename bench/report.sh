#!/bin/sh
# report.sh - runs every measurement of the program and writes
# docs/performance.md: each figure with the command that produced it, beside
# oneko measured in the same run, and against its goal.
#   1. the Google Benchmark suites (build/linux/purrlix_bench)
#   2. instructions per simulation frame under callgrind, on the scripted
#      desktop (build/linux/purrlix_frame_cost N, less a run with 0 frames)
#   3. the real program in Xvfb with openbox, beside oneko (bench/x11_measure.sh),
#      PURRLIX_MEASURE_REPEATS times (default 3): each figure's median and spread
#   4. the Windows build beside Neko98, when bench/wine_measure.sh exists: its
#      Markdown section as it prints it
# Run by `make bench`. Writes the report even when a goal is missed.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/linux
OUT=$ROOT/build/bench
REPORT=${PURRLIX_REPORT:-$ROOT/docs/performance.md}
REPEATS=${PURRLIX_MEASURE_REPEATS:-3}
SECONDS_EACH=${PURRLIX_MEASURE_SECONDS:-20}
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

# ---- 4. the Windows build beside Neko98 ----
wine_section=""
if [ -f "$ROOT/bench/wine_measure.sh" ]; then
    echo "report: bench/wine_measure.sh"
    sh "$ROOT/bench/wine_measure.sh" >"$OUT/wine.md" 2>"$OUT/wine.log" || echo "report: bench/wine_measure.sh failed (see $OUT/wine.log)"
    wine_section=$OUT/wine.md
fi

# runs NAME: that figure of every run, one a line
runs() {
    r=1
    while [ $r -le "$REPEATS" ]; do
        awk -F= -v n="$1" '$1 == n {print $2}' "$OUT/measure.$r" 2>/dev/null
        r=$((r + 1))
    done
}
# value NAME: that figure of every run, "a / b / ..."
value() { runs "$1" | awk '{ printf "%s%s", (NR > 1 ? " / " : ""), ($1 == "" ? "-" : $1) }'; }
# median NAME: the median of the runs
median() { runs "$1" | grep -v '^-*$' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print "-" }'; }
# spread NAME: "lowest–highest" of the runs
spread() { runs "$1" | grep -v '^-*$' | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) printf "%s–%s", lo, hi; else print "-" }'; }
# fig NAME: "median (lowest–highest)"
fig() { echo "$(median "$1") ($(spread "$1"))"; }
# sum3 A B C: per run, the sum of three figures; the median and spread of that
sum_runs() {
    r=1
    while [ $r -le "$REPEATS" ]; do
        awk -F= -v a="$1" -v b="$2" -v c="$3" '$1 == a || $1 == b || $1 == c { s += $2 } END { printf "%.3f\n", s }' "$OUT/measure.$r" 2>/dev/null
        r=$((r + 1))
    done
}
sum_fig() {
    sum_runs "$1" "$2" "$3" | sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%s (%s–%s)", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR]; else print "-" }'
}
below() { awk -v v="$1" -v l="$2" 'BEGIN { if (v != "" && v != "-" && v + 0 < l + 0) print "met"; else print "**not met**" }'; }
at_most() { awk -v v="$1" -v l="$2" 'BEGIN { if (v != "" && v != "-" && l != "" && l != "-" && v + 0 <= l + 0) print "met"; else print "**not met**" }'; }
# per_frame CPU FRAMES: ms of a core per displayed frame over the phase
per_frame() { awk -v c="$1" -v f="$2" -v s="$SECONDS_EACH" 'BEGIN { if (c == "" || c == "-" || f == "" || f == "-" || f + 0 <= 0) print "-"; else printf "%.3f", c / 100 * s * 1000 / f }'; }
third() { awk -v v="$1" 'BEGIN { if (v == "" || v == "-") print "-"; else printf "%.3f", v / 3 }'; }
in_range() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { if (v != "" && v != "-" && v + 0 >= lo && v + 0 <= hi) print "met"; else print "**not met**" }'; }

recolour_us=$(bench_us BM_RecolourSheets)
recolour_ms=$(awk -v u="$recolour_us" 'BEGIN {printf "%.3f", u / 1000}')
when=$(date -u '+%Y-%m-%d %H:%M UTC')
commit=$(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown)
oneko_version=$(awk -F= '$1 == "oneko_version" {print $2}' "$OUT/measure.1" 2>/dev/null)
phase_name() { case $1 in idle) echo "idle (cursor parked)" ;; rest) echo "cursor resting 40 px from the cat" ;; walk) echo "walking (cursor moved along the floor)" ;; esac; }

{
    echo "# Performance"
    echo
    echo "Written by \`make bench\` (bench/report.sh) on $when, at commit $commit, on a machine"
    echo "of $(nproc) cores shared with other work: the 1-minute load average at the start and end of each"
    echo "run was $(value load_before) and $(value load_after). Each figure of the real program is the median of"
    echo "$REPEATS runs with the lowest and highest in brackets; oneko (Debian $oneko_version) runs in the same X server"
    echo "in each run."
    echo
    echo "## Goals"
    echo
    echo "| Figure | Goal | Measured | Verdict |"
    echo "|---|---|---|---|"
    # Idle and asleep beside oneko idle (it sleeps on its own once the cursor rests).
    oneko_idle=$(median oneko_idle_cpu)
    oneko_idle_sum=$(sum_runs oneko_idle_cpu oneko_idle_x oneko_idle_wm | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
    for ph in idle sleep; do
        name=$([ $ph = idle ] && echo "idle (cursor parked)" || echo "asleep (SLEEP from the menu, cursor parked)")
        echo "| CPU, $name, % of a core | at most a third of oneko's idle | $(fig app_${ph}_cpu) vs oneko $(fig oneko_idle_cpu) / 3 = $(third "$oneko_idle") | $(at_most "$(median app_${ph}_cpu)" "$(third "$oneko_idle")") |"
        mine=$(sum_runs app_${ph}_cpu app_${ph}_x app_${ph}_wm | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
        echo "| CPU + X server + openbox, $name, % of a core | at most oneko's idle sum | $(sum_fig app_${ph}_cpu app_${ph}_x app_${ph}_wm) vs oneko $(sum_fig oneko_idle_cpu oneko_idle_x oneko_idle_wm) | $(at_most "$mine" "$oneko_idle_sum") |"
    done
    echo "| CPU, $(phase_name rest), % of a core | at most oneko's | $(fig app_rest_cpu) vs oneko $(fig oneko_rest_cpu) | $(at_most "$(median app_rest_cpu)" "$(median oneko_rest_cpu)") |"
    # Walking: per frame a user sees (one window move), from the medians of the runs.
    app_frame=$(per_frame "$(median app_walk_cpu)" "$(median app_walk_frames)")
    oneko_frame=$(per_frame "$(median oneko_walk_cpu)" "$(median oneko_walk_frames)")
    app_sum=$(sum_runs app_walk_cpu app_walk_x app_walk_wm | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
    oneko_sum=$(sum_runs oneko_walk_cpu oneko_walk_x oneko_walk_wm | sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
    app_sum_frame=$(per_frame "$app_sum" "$(median app_walk_frames)")
    oneko_sum_frame=$(per_frame "$oneko_sum" "$(median oneko_walk_frames)")
    echo "| CPU per displayed frame, walking, ms | at most oneko's | $app_frame ($(median app_walk_frames) moves) vs oneko $oneko_frame ($(median oneko_walk_frames) moves) | $(at_most "$app_frame" "$oneko_frame") |"
    echo "| CPU + X server + openbox per displayed frame, walking, ms | at most oneko's | $app_sum_frame vs oneko $oneko_sum_frame | $(at_most "$app_sum_frame" "$oneko_sum_frame") |"
    echo "| Private memory (USS) beside oneko | < 1 MiB (1024 KiB) | $(fig app_uss) KiB vs oneko $(fig oneko_uss) KiB | $(below "$(median app_uss)" 1024) |"
    # Before the program learnt to wait for input (commit 06b4a85), measured as
    # x11_measure.sh measures now (a fresh cat beside oneko, neither stopped;
    # PURRLIX_MEASURE_PROGRAM=<06b4a85's build>, 20 s phases, one run): USS 784 KiB,
    # PSS 1004 KiB. (Taken after the CPU phases' stops, as before, it was 900 and 1391.)
    echo "| USS no higher than before waiting for input | at most 784 KiB | $(fig app_uss) KiB | $(at_most "$(median app_uss)" 784) |"
    echo "| PSS no higher than before waiting for input | at most 1004 KiB | $(fig app_pss) KiB | $(at_most "$(median app_pss)" 1004) |"
    echo "| Proportional memory (PSS) beside oneko | < 1.25 MiB (1280 KiB) | $(fig app_pss) KiB vs oneko $(fig oneko_pss) KiB | $(below "$(median app_pss)" 1280) |"
    echo "| Frame period, median | 30–32 ms | $(fig frame_median) ms | $(in_range "$(runs frame_median | sort -g | tail -n 1)" 30 32) |"
    echo "| Frame period, 99th percentile | < 40 ms | $(fig frame_p99) ms | $(below "$(runs frame_p99 | sort -g | tail -n 1)" 40) |"
    echo "| Instructions per simulation frame with composition | < 20,000 | ${frame_ir:--} | $(below "${frame_ir:-999999}" 20000) |"
    echo "| recolourSheets | < 1 ms | $recolour_ms ms | $(below "$recolour_ms" 1) |"
    echo "| Survey of 100 windows, program CPU | < 1 ms | $(fig survey_us) µs | $(below "$(median survey_us)" 1000) |"
    # The Windows build's goals beside Neko98, as bench/wine_measure.sh judged
    # them in its own section below; when it measured nothing, why not.
    if [ -n "$wine_section" ] && grep -q '^| Goal (medians of the runs)' "$wine_section"; then
        awk -F'|' '/^\| Goal \(medians of the runs\)/ { on = 1; next }
            on && /^\|---/ { next }
            on && /^\|/ { split($2, g, ": "); sub(/^ /, "", g[1])
                printf "| Wine, purrlix.exe ticks, %s (medians of the runs) | %s | %s vs limit %s | %s |\n", g[1], g[2], $3, $4, $5; next }
            on { exit }' "$wine_section" | sed 's/  */ /g'
    else
        why=$([ -n "$wine_section" ] && grep -m 1 '^Not measured' "$wine_section" || echo "Not measured: bench/wine_measure.sh is missing.")
        for c in parked resting walking; do
            echo "| Wine, purrlix.exe ticks, $c | beside Neko98 | $why | **not measured** |"
        done
    fi
    echo
    echo "## Linux: the whole program in Xvfb (1280 × 800) with openbox, beside oneko"
    echo
    echo "Command: \`PURRLIX_MEASURE_SECONDS=$SECONDS_EACH PURRLIX_MEASURE_OUT=<file> sh bench/x11_measure.sh\`, run $REPEATS times."
    echo "CPU is the time on a core of all threads of a process over $SECONDS_EACH s (\`/proc/PID/task/*/schedstat\`),"
    echo "as a percentage of one core. Each program is measured alone, the other one stopped (SIGSTOP) in the"
    echo "same X server, so that the X server's (Xvfb) and the window manager's (openbox) time over the same"
    echo "interval is what that program costs them. Idle: the cursor parked in the top-right corner. Resting:"
    echo "the cursor put 40 px to the right of the cat's middle, then left alone (the cat may play with it)."
    echo "Walking: the cursor along the floor every 0.1 s, 40 px a step, which both cats chase; the steps are"
    echo "warps (\`xdotool mousemove\`) and relative motion (\`xdotool mousemove_relative\`, ten 4 px moves) in turn."
    echo "Frame period: the gaps between the window's ConfigureNotify events as a second client"
    echo "(\`xev -id W -event structure\`) sees them while the cat walks (gaps over 100 ms are pauses, left out)."
    echo
    echo "| % of a core | purrlix | its X server | its openbox | purrlix + X + openbox | oneko | its X server | its openbox | oneko + X + openbox |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for ph in idle rest walk; do
        echo "| $(phase_name $ph) | $(fig app_${ph}_cpu) | $(fig app_${ph}_x) | $(fig app_${ph}_wm) | $(sum_fig app_${ph}_cpu app_${ph}_x app_${ph}_wm) | $(fig oneko_${ph}_cpu) | $(fig oneko_${ph}_x) | $(fig oneko_${ph}_wm) | $(sum_fig oneko_${ph}_cpu oneko_${ph}_x oneko_${ph}_wm) |"
    done
    echo "| asleep (SLEEP from the menu) | $(fig app_sleep_cpu) | $(fig app_sleep_x) | $(fig app_sleep_wm) | $(sum_fig app_sleep_cpu app_sleep_x app_sleep_wm) | | | | |"
    echo
    echo "Every run, purrlix: idle $(value app_idle_cpu); resting $(value app_rest_cpu); walking $(value app_walk_cpu)."
    echo "Every run, oneko: idle $(value oneko_idle_cpu); resting $(value oneko_rest_cpu); walking $(value oneko_walk_cpu)."
    echo
    echo "| Figure | purrlix | oneko |"
    echo "|---|---|---|"
    echo "| USS (\`Private_Clean\` + \`Private_Dirty\` of \`/proc/PID/smaps_rollup\`), both running, KiB | $(fig app_uss) | $(fig oneko_uss) |"
    echo "| PSS (\`Pss\` of the same), KiB | $(fig app_pss) | $(fig oneko_pss) |"
    echo "| Frame period, median, ms | $(fig frame_median) | |"
    echo "| Frame period, 99th percentile, ms | $(fig frame_p99) | |"
    echo "| Move events counted | $(value frame_moves) | |"
    echo "| CPU with 100 client windows below the cat, % of a core | $(fig many_app) | |"
    echo "| Client windows listed by the window manager | $(value clients) | |"
    echo "| Survey cost over idle, µs each (11.1 surveys a second) | $(fig survey_us) | |"
    echo
    echo "### Where purrlix's private pages are"
    echo
    echo "From \`/proc/PID/smaps\` of run 1 (both programs running), summed by mapping:"
    echo
    echo "| KiB | Mapping |"
    echo "|---|---|"
    awk '{ k = $1; $1 = ""; sub(/^ /, ""); printf "| %s | %s |\n", k, $0 }' "$OUT/measure.1.smaps" 2>/dev/null
    echo
    if [ -s "$OUT/measure.1.strace" ]; then
        echo "### Where the time goes: system calls over $SECONDS_EACH s idle"
        echo
        echo "Command: \`strace -c -f -p PID\` for $SECONDS_EACH s with the cursor parked, each program alone (run 1)."
        echo "The counts say how often each program wakes and talks to the X server; strace's own overhead"
        echo "makes its times meaningless."
        echo
        echo "purrlix:"
        echo
        echo '```'
        grep -E '^ *[0-9]|^-|^% time' "$OUT/measure.1.strace" | awk '{ if ($1 == "%" || $1 ~ /^-/) print; else if (NF == 6) printf "%10s %10s %s\n", $4, $5, $6; else printf "%10s %10s %s\n", $4, "", $5 }' | sed 's/^% time.*/     calls     errors syscall/'
        echo '```'
        echo
        echo "oneko:"
        echo
        echo '```'
        grep -E '^ *[0-9]|^-|^% time' "$OUT/measure.1.oneko.strace" 2>/dev/null | awk '{ if ($1 == "%" || $1 ~ /^-/) print; else if (NF == 6) printf "%10s %10s %s\n", $4, $5, $6; else printf "%10s %10s %s\n", $4, "", $5 }' | sed 's/^% time.*/     calls     errors syscall/'
        echo '```'
        echo
    fi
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
    if [ -n "$wine_section" ] && [ -s "$wine_section" ]; then
        cat "$wine_section"
        echo
    fi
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
