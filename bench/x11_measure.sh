#!/bin/sh
# x11_measure.sh - what the real Linux program costs, beside oneko in the same
# X server (Xvfb 1280 x 800 with openbox):
#   idle     30 s with no input: CPU time and peak resident memory
#   walking  30 s while a cursor path keeps both cats running after it
#   frames   the period between the window's move events as a second X client
#            (xev) sees them while the cat walks: median and 99th percentile
#   survey   CPU with 100 client windows open below the cat, against idle
# CPU is the time on a core of every thread (/proc/PID/task/*/schedstat, in
# ns; finer than the 10 ms ticks of /proc/PID/stat), memory is VmHWM.
# Prints a table; with PURRLIX_MEASURE_OUT set, also writes the figures there
# as name=value lines (bench/report.sh reads them). Measures, never fails on a
# figure. Under `make bench` it is run by bench/report.sh, not on its own.
set -u
if [ -n "${MAKELEVEL:-}" ] && [ -z "${PURRLIX_MEASURE_OUT:-}" ]; then
    echo "x11_measure: run by bench/report.sh under make bench"
    exit 0
fi
X11_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$X11_ROOT/tests/e2e/x11_lib.sh"
ONEKO=$(command -v oneko || echo /usr/games/oneko)
SECONDS_EACH=${PURRLIX_MEASURE_SECONDS:-30}

cleanup_all() {
    for p in $ONEKO_PID $PATH_PID $XEV_PID; do kill "$p" 2>/dev/null; done
    for p in $ONEKO_PID $PATH_PID $XEV_PID; do wait "$p" 2>/dev/null; done
    x11_cleanup
}
ONEKO_PID=""
PATH_PID=""
XEV_PID=""
trap cleanup_all EXIT

# ns on a core, all threads of the process
cpu_ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s + 0 }'; }
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# percent of one core: ns over seconds
percent() { awk -v t="$1" -v s="$2" 'BEGIN {printf "%.3f", 100 * t / 1e9 / s}'; }

# Moves the pointer along the floor, left and right, for the length of a phase.
cursor_path() {
    end=$(($(date +%s) + $1))
    x=100
    dx=40
    while [ "$(date +%s)" -lt "$end" ]; do
        xdotool mousemove "$x" 760
        x=$((x + dx))
        if [ $x -gt 1180 ] || [ $x -lt 100 ]; then dx=$((-dx)); fi
        sleep 0.1
    done
}

x11_start_desktop
x11_start_app
if [ -z "$APP_WINDOW" ]; then
    echo "x11_measure: the program's window did not appear"
    exit 1
fi
if [ -x "$ONEKO" ]; then
    "$ONEKO" >/dev/null 2>&1 &
    ONEKO_PID=$!
fi
xdotool mousemove 1270 10
sleep 3

# ---- idle ----
a0=$(cpu_ticks "$APP_PID"); o0=$(cpu_ticks "${ONEKO_PID:-0}")
sleep "$SECONDS_EACH"
a1=$(cpu_ticks "$APP_PID"); o1=$(cpu_ticks "${ONEKO_PID:-0}")
idle_app=$(percent $((a1 - a0)) "$SECONDS_EACH"); idle_oneko=$(percent $((o1 - o0)) "$SECONDS_EACH")
idle_app_mem=$(peak_kib "$APP_PID"); idle_oneko_mem=$(peak_kib "${ONEKO_PID:-0}")

# ---- walking, with the frame period seen by a second client ----
xev -id "$APP_WINDOW" -event structure 2>/dev/null |
    perl -MTime::HiRes=time -ne '$| = 1; printf "%.6f\n", time if /^ConfigureNotify/' >"$X11_WORK/moves" &
XEV_PID=$!
cursor_path "$SECONDS_EACH" &
PATH_PID=$!
a0=$(cpu_ticks "$APP_PID"); o0=$(cpu_ticks "${ONEKO_PID:-0}")
wait "$PATH_PID"
PATH_PID=""
a1=$(cpu_ticks "$APP_PID"); o1=$(cpu_ticks "${ONEKO_PID:-0}")
walk_app=$(percent $((a1 - a0)) "$SECONDS_EACH"); walk_oneko=$(percent $((o1 - o0)) "$SECONDS_EACH")
walk_app_mem=$(peak_kib "$APP_PID"); walk_oneko_mem=$(peak_kib "${ONEKO_PID:-0}")
kill "$XEV_PID" 2>/dev/null
XEV_PID=""
# Gaps between consecutive move events; a gap over 100 ms is a pause in the
# walk (the cat stopped), not a frame.
frames=$(awk 'NR > 1 { g = ($1 - p) * 1000; if (g < 100) print g } { p = $1 }' "$X11_WORK/moves" | sort -n |
    awk '{ v[NR] = $1 } END { k = int(NR * 0.99 + 0.5); if (k < 1) k = 1
        if (NR) printf "%.1f %.1f %d", v[int((NR + 1) / 2)], v[k], NR; else print "- - 0" }')

# ---- the survey with 100 client windows ----
i=0
while [ $i -lt 100 ]; do
    xmessage -geometry 120x40+$((20 + (i % 10) * 120))+$((340 + (i / 10) * 40)) "window $i" >/dev/null 2>&1 &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    i=$((i + 1))
done
sleep 3
xdotool mousemove 1270 10
clients=$(xprop -root _NET_CLIENT_LIST_STACKING | tr ',' '\n' | grep -c 0x)
a0=$(cpu_ticks "$APP_PID")
sleep "$SECONDS_EACH"
a1=$(cpu_ticks "$APP_PID")
many_app=$(percent $((a1 - a0)) "$SECONDS_EACH")
many_mem=$(peak_kib "$APP_PID")
# ticks run every third frame: about 11 surveys a second
survey_us=$(awk -v m="$many_app" -v i="$idle_app" 'BEGIN {printf "%.0f", (m - i) / 100 * 1e6 / 11.1}')
oneko_version=$(dpkg-query -W -f '${Version}' oneko 2>/dev/null || echo unknown)

echo
printf '%-34s %12s %12s\n' "" "purrlix" "oneko"
printf '%-34s %11s%% %11s%%\n' "CPU idle, $SECONDS_EACH s (of one core)" "$idle_app" "$idle_oneko"
printf '%-34s %11s%% %11s%%\n' "CPU walking, $SECONDS_EACH s" "$walk_app" "$walk_oneko"
printf '%-34s %8s KiB %8s KiB\n' "peak RSS after idle" "$idle_app_mem" "$idle_oneko_mem"
printf '%-34s %8s KiB %8s KiB\n' "peak RSS after walking" "$walk_app_mem" "$walk_oneko_mem"
set -- $frames
printf '%-34s %9s ms   (%s moves)\n' "frame period, median" "$1" "$3"
printf '%-34s %9s ms\n' "frame period, 99th percentile" "$2"
printf '%-34s %11s%%   (%s clients)\n' "CPU with 100 windows, $SECONDS_EACH s" "$many_app" "$clients"
printf '%-34s %9s µs\n' "survey cost (each, over idle)" "$survey_us"
printf '%-34s %8s KiB\n' "peak RSS with 100 windows" "$many_mem"
if [ -n "${PURRLIX_MEASURE_OUT:-}" ]; then
    set -- $frames
    cat >"$PURRLIX_MEASURE_OUT" <<EOF
seconds=$SECONDS_EACH
idle_app=$idle_app
idle_oneko=$idle_oneko
walk_app=$walk_app
walk_oneko=$walk_oneko
idle_app_mem=$idle_app_mem
idle_oneko_mem=$idle_oneko_mem
walk_app_mem=$walk_app_mem
walk_oneko_mem=$walk_oneko_mem
frame_median=$1
frame_p99=$2
frame_moves=$3
many_app=$many_app
clients=$clients
survey_us=$survey_us
many_mem=$many_mem
oneko_version=$oneko_version
EOF
fi
