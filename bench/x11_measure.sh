#!/bin/sh
# x11_measure.sh - what the real Linux program costs, beside oneko in the same
# X server (Xvfb 1280 x 800 with openbox). One run:
#   cpu      for each program in turn (the other one stopped with SIGSTOP, so
#            that the X server's and the window manager's time over the same
#            interval belong to the one that runs), three phases of
#            PURRLIX_MEASURE_SECONDS each:
#              idle     no input, the cursor parked in a corner
#              resting  the cursor put 40 px beside the cat's middle, then still
#              walking  the pointer along the floor, 40 px every 0.1 s, by
#                       warps (xdotool mousemove) and relative motion
#                       (xdotool mousemove_relative) in turn; the moves of
#                       each program's window are counted (xev), for the cost
#                       of a displayed frame
#              asleep   purrlix only: put to sleep from its menu (SLEEP), the
#                       cursor parked (oneko falls asleep by itself when idle)
#            the program's CPU time and the X server's and openbox's over it
#   frames   the period between the window's move events as a second X client
#            (xev) sees them while the cat walks: median and 99th percentile
#   memory   a fresh purrlix and oneko, both running (neither stopped)
#            while the pointer goes along the floor, then parked: USS
#            (Private_Clean + Private_Dirty) and PSS of /proc/PID/smaps_rollup,
#            and where purrlix's private pages are (/proc/PID/smaps, by mapping)
#   calls    each program's system calls over an idle phase (strace -c), to
#            PURRLIX_MEASURE_OUT.strace and .oneko.strace
#   survey   purrlix's CPU with 100 client windows open below the cat
#   scale 2  a second copy with PURRLIX_SCALE=2 (a 400 x 400 window of 2 x 2
#            blocks), the first one ended: its idle and walking phases and USS
# CPU is the time on a core of every thread (/proc/PID/task/*/schedstat, in
# ns; finer than the 10 ms ticks of /proc/PID/stat). Wake-ups are the context
# switches of every thread (/proc/PID/task/*/status, voluntary and not) a
# second.
# PURRLIX_MEASURE_ONLY=cpu stops after the CPU phases and prints them with
# their wake-ups (=cpu-app: purrlix's phases alone, no oneko);
# PURRLIX_MEASURE_PROGRAM measures another build of the program than
# build/linux/purrlix (one kept from before a change).
# Prints a table; with PURRLIX_MEASURE_OUT set, also writes the figures there
# as name=value lines and the private pages by mapping to PURRLIX_MEASURE_OUT.smaps
# (bench/report.sh reads them). Measures, never fails on a figure. Under
# `make bench` it is run by bench/report.sh, not on its own.
set -u
if [ -n "${MAKELEVEL:-}" ] && [ -z "${PURRLIX_MEASURE_OUT:-}" ]; then
    echo "x11_measure: run by bench/report.sh under make bench"
    exit 0
fi
X11_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$X11_ROOT/tests/e2e/x11_lib.sh"
X11_PROGRAM=${PURRLIX_MEASURE_PROGRAM:-$X11_PROGRAM}
ONLY=${PURRLIX_MEASURE_ONLY:-}
ONEKO=$(command -v oneko || echo /usr/games/oneko)
SECONDS_EACH=${PURRLIX_MEASURE_SECONDS:-20}
OUT=${PURRLIX_MEASURE_OUT:-}
FLOOR_Y=760

cleanup_all() {
    for p in $APP_PID $ONEKO_PID; do kill -CONT "$p" 2>/dev/null; done
    # oneko may outlive a polite request once it has been stopped and
    # continued: it is only measured here, so it is ended for sure.
    [ -n "$ONEKO_PID" ] && kill -KILL "$ONEKO_PID" 2>/dev/null
    for p in $PATH_PID $XEV_PID; do kill "$p" 2>/dev/null; done
    for p in $ONEKO_PID $PATH_PID $XEV_PID; do wait "$p" 2>/dev/null; done
    x11_cleanup
}
ONEKO_PID=""
PATH_PID=""
XEV_PID=""
trap cleanup_all EXIT

# ns on a core, all threads of the process
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s + 0 }'; }
# context switches of all threads of the process
switches_of() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { printf "%.0f", s + 0 }'; }
# a second: a count over seconds
per_second() { awk -v n="$1" -v s="$2" 'BEGIN {printf "%.1f", n / s}'; }
# percent of one core: ns over seconds
percent() { awk -v t="$1" -v s="$2" 'BEGIN {printf "%.3f", 100 * t / 1e9 / s}'; }
# "USS PSS" in KiB
memory_of() { [ -r "/proc/$1/smaps_rollup" ] && awk '/^Pss:/ {p = $2} /^Private_(Clean|Dirty):/ {u += $2} END {print u + 0, p + 0}' "/proc/$1/smaps_rollup" 2>/dev/null; }

# Moves the pointer along the floor, left and right, for the length of a phase.
# Every other step is a warp (xdotool mousemove, which nothing reports) and
# the steps between are relative motion (XTEST, which comes as raw motion, as a
# real mouse's does), so that both ways of learning of a move are measured.
# The relative step goes in ten moves of a tenth: moves that small are never
# accelerated, so it ends on the path (unless the cat moved the pointer).
cursor_path() {
    end=$(($(date +%s) + $1))
    x=100
    dx=40
    warp=1
    at=$x
    while [ "$(date +%s)" -lt "$end" ]; do
        if [ $warp = 1 ]; then
            xdotool mousemove "$x" "$FLOOR_Y"
        else
            set --
            while [ $# -lt 40 ]; do set -- "$@" mousemove_relative -- $(((x - at) / 10)) 0; done
            xdotool "$@"
        fi
        at=$x
        warp=$((1 - warp))
        x=$((x + dx))
        if [ $x -gt 1180 ] || [ $x -lt 100 ]; then dx=$((-dx)); fi
        sleep 0.1
    done
}

# The middle of oneko's 32 x 32 window: NEKO_X NEKO_Y.
oneko_middle() {
    eval "$(xwininfo -root -tree | awk '/oneko/ { n = split($NF, a, "+"); print "NEKO_X=" a[2] + 16 "; NEKO_Y=" a[3] + 16; exit }')"
}

# measure NAME PID SECONDS: the CPU of PID, the X server and openbox over the
# next SECONDS as NAME_cpu, NAME_x, NAME_wm (percent of one core).
measure() {
    s0=$(switches_of "$2"); sx0=$(switches_of "$XVFB_PID"); sw0=$(switches_of "$OPENBOX_PID")
    p0=$(cpu_ns "$2"); x0=$(cpu_ns "$XVFB_PID"); w0=$(cpu_ns "$OPENBOX_PID")
    sleep "$3"
    p1=$(cpu_ns "$2"); x1=$(cpu_ns "$XVFB_PID"); w1=$(cpu_ns "$OPENBOX_PID")
    s1=$(switches_of "$2"); sx1=$(switches_of "$XVFB_PID"); sw1=$(switches_of "$OPENBOX_PID")
    # A program that is gone has no figure, rather than a zero that would pass for one.
    if [ "$2" = 0 ] || ! kill -0 "$2" 2>/dev/null; then
        echo "x11_measure: process $2 is gone; no figures for $1"
        eval "$1_cpu=; $1_x=; $1_wm="
        return
    fi
    eval "$1_cpu=$(percent $((p1 - p0)) "$3"); $1_x=$(percent $((x1 - x0)) "$3"); $1_wm=$(percent $((w1 - w0)) "$3")"
    eval "$1_wakes=$(per_second $((s1 - s0)) "$3"); $1_xwakes=$(per_second $((sx1 - sx0)) "$3"); $1_wmwakes=$(per_second $((sw1 - sw0)) "$3")"
}

# The CPU phases alone, with their wake-ups a second, and the end.
print_cpu_phases() {
    printf '%-12s %28s %28s %28s\n' "$SECONDS_EACH s" "% of a core: prog X wm" "wake-ups/s: prog X wm" "window moves"
    for who in app oneko; do
        for ph in idle rest walk sleep; do
            eval "c=\${${who}_${ph}_cpu:-}"
            [ -n "$c" ] || continue
            eval "printf '%-12s %9s %9s %8s %9s %9s %8s %12s\n' $who-$ph \"\$${who}_${ph}_cpu\" \"\$${who}_${ph}_x\" \"\$${who}_${ph}_wm\" \"\$${who}_${ph}_wakes\" \"\$${who}_${ph}_xwakes\" \"\$${who}_${ph}_wmwakes\" \"\${${who}_walk_frames:--}\""
        done
    done
    printf 'load average (1 min): %s, then %s\n' "$load_before" "$(cut -d' ' -f1 /proc/loadavg)"
}

# phases WHO PID: idle, resting and walking for one program.
phases() {
    xdotool mousemove 1270 10
    sleep 3
    measure "${1}_idle" "$2" "$SECONDS_EACH"
    if [ "$1" = app ]; then
        x11_geometry "$APP_WINDOW"
        xdotool mousemove $((WIN_X + 100 + 40)) $((WIN_Y + 168))
    else
        oneko_middle
        xdotool mousemove $((${NEKO_X:-640} + 40)) "${NEKO_Y:-400}"
    fi
    sleep 2
    measure "${1}_rest" "$2" "$SECONDS_EACH"
    if [ "$1" = app ]; then
        watched=$APP_WINDOW
    else
        watched=$(xwininfo -root -tree | awk '/oneko/ { print $1; exit }')
    fi
    : >"$X11_WORK/moves.$1"
    if [ -n "$watched" ]; then
        xev -id "$watched" -event structure 2>/dev/null |
            perl -MTime::HiRes=time -ne '$| = 1; printf "%.6f\n", time if /^ConfigureNotify/' >"$X11_WORK/moves.$1" &
        XEV_PID=$!
    fi
    cursor_path "$SECONDS_EACH" &
    PATH_PID=$!
    measure "${1}_walk" "$2" "$SECONDS_EACH"
    wait "$PATH_PID"
    PATH_PID=""
    if [ -n "$XEV_PID" ]; then
        kill "$XEV_PID" 2>/dev/null
        XEV_PID=""
    fi
    # The frames a user saw: each is one move of the window.
    eval "${1}_walk_frames=$(wc -l <"$X11_WORK/moves.$1")"
    [ "$1" = app ] || return 0
    # Asleep: SLEEP from the menu (its third item, 20 px above QUIT's band), then nothing.
    xdotool mousemove 1270 10
    sleep 2
    x11_geometry "$APP_WINDOW"
    x11_find_cat "$APP_WINDOW" 136 183
    if [ -n "$CAT_X" ]; then
        xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
        sleep 0.15
        xdotool mouseup 3
        sleep 0.4
        x11_geometry "$APP_WINDOW"
        xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 106))
        sleep 0.2
        x11_click 1
    fi
    xdotool mousemove 1270 10
    sleep 3
    measure app_sleep "$2" "$SECONDS_EACH"
}

x11_start_desktop
x11_start_app
if [ -z "$APP_WINDOW" ]; then
    echo "x11_measure: the program's window did not appear"
    exit 1
fi
load_before=$(cut -d' ' -f1 /proc/loadavg)

# ---- CPU: purrlix alone, then oneko alone, in the same X server ----
# oneko starts only once purrlix's phases are over: a client stopped while
# the walk's events pile up for it did not always live through that.
phases app "$APP_PID"
# Gaps between consecutive move events; a gap over 100 ms is a pause in the
# walk (the cat stopped), not a frame.
frames=$(awk 'NR > 1 { g = ($1 - p) * 1000; if (g < 100) print g } { p = $1 }' "$X11_WORK/moves.app" | sort -n |
    awk '{ v[NR] = $1 } END { k = int(NR * 0.99 + 0.5); if (k < 1) k = 1
        if (NR) printf "%.1f %.1f %d", v[int((NR + 1) / 2)], v[k], NR; else print "- - 0" }')
if [ "$ONLY" = cpu-app ]; then
    print_cpu_phases
    exit 0
fi
kill -STOP "$APP_PID"
if [ -x "$ONEKO" ]; then
    "$ONEKO" >/dev/null 2>&1 &
    ONEKO_PID=$!
    phases oneko "$ONEKO_PID"
fi
kill -CONT "$APP_PID"
if [ "$ONLY" = cpu ]; then
    print_cpu_phases
    exit 0
fi

# ---- where the time goes: each program's system calls over an idle phase ----
# (strace slows what it watches: these are counts, not times.)
if [ -n "$OUT" ] && command -v strace >/dev/null 2>&1; then
    xdotool mousemove 1270 10
    [ -n "$ONEKO_PID" ] && kill -STOP "$ONEKO_PID"
    sleep 2
    timeout -s INT "$SECONDS_EACH" strace -c -f -p "$APP_PID" -o "$OUT.strace" >/dev/null 2>&1
    if [ -n "$ONEKO_PID" ]; then
        kill -STOP "$APP_PID"
        kill -CONT "$ONEKO_PID"
        sleep 2
        timeout -s INT "$SECONDS_EACH" strace -c -f -p "$ONEKO_PID" -o "$OUT.oneko.strace" >/dev/null 2>&1
        kill -CONT "$APP_PID"
    fi
fi

# ---- the survey with 100 client windows ----
[ -n "$ONEKO_PID" ] && kill -STOP "$ONEKO_PID"
i=0
while [ $i -lt 100 ]; do
    xmessage -geometry 120x40+$((20 + (i % 10) * 120))+$((340 + (i / 10) * 40)) "window $i" >/dev/null 2>&1 &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    i=$((i + 1))
done
sleep 3
xdotool mousemove 1270 10
clients=$(xprop -root _NET_CLIENT_LIST_STACKING | tr ',' '\n' | grep -c 0x)
sleep 1
measure many "$APP_PID" "$SECONDS_EACH"
# ticks run every third frame: about 11 surveys a second; the cat was put to
# sleep above, so its own cost is the asleep phase's
survey_us=$(awk -v m="$many_cpu" -v i="${app_sleep_cpu:-$app_idle_cpu}" 'BEGIN {printf "%.0f", (m - i) / 100 * 1e6 / 11.1}')

# ---- scale 2: the same cat as 2 x 2 blocks, the windows above gone ----
for p in $EXTRA_PIDS; do kill "$p" 2>/dev/null; done
for p in $EXTRA_PIDS; do wait "$p" 2>/dev/null; done
EXTRA_PIDS=""
kill "$APP_PID" 2>/dev/null
wait "$APP_PID" 2>/dev/null
# A new cat, as the first copy's was: the first copy's save would hand on the
# energy it spent over all the phases above, and with phases of about 40 s or more
# that cat falls asleep during the walk and follows nothing. A new cat stays
# awake about 270 s (3000 ticks), past both copies' walks for phases up to 80 s.
rm -f "$X11_WORK/app/tib.dat"
PURRLIX_SCALE=2 x11_start_app
scale2_idle_cpu=""
scale2_walk_cpu=""
scale2_uss=""
if [ -n "$APP_WINDOW" ]; then
    xdotool mousemove 1270 10
    sleep 3
    measure scale2_idle "$APP_PID" "$SECONDS_EACH"
    cursor_path "$SECONDS_EACH" &
    PATH_PID=$!
    measure scale2_walk "$APP_PID" "$SECONDS_EACH"
    wait "$PATH_PID"
    PATH_PID=""
    set -- $(memory_of "$APP_PID")
    scale2_uss=${1:-}
fi
# ---- memory: both running ----
# A fresh cat beside oneko, both running all along: the first copy was
# stopped while oneko's phases ran, and the X server's reports of them (oneko's
# window moves, the pointer's motion) came to it all at once when it went on;
# the event queue that held them is memory a cat that is never stopped does
# not keep. Both follow the pointer along the floor, then it is parked.
kill "$APP_PID" 2>/dev/null
wait "$APP_PID" 2>/dev/null
rm -f "$X11_WORK/app/tib.dat"
# (dash keeps an assignment made before a function's call.)
unset PURRLIX_SCALE
x11_start_app
[ -n "$ONEKO_PID" ] && kill -CONT "$ONEKO_PID"
cursor_path "$SECONDS_EACH" &
PATH_PID=$!
wait "$PATH_PID"
PATH_PID=""
xdotool mousemove 1270 10
sleep 3
set -- $(memory_of "$APP_PID")
app_uss=${1:-}
app_pss=${2:-}
set -- $(memory_of "${ONEKO_PID:-0}")
oneko_uss=${1:-}
oneko_pss=${2:-}
if [ -n "$OUT" ]; then
    # Private KiB by mapping: the program file, each library, the heap, the
    # stack and the anonymous maps (thread stacks, large allocations).
    awk '/^[0-9a-f]+-[0-9a-f]+ / { n = $6; if (n == "") n = "anonymous maps"; else if (n ~ /^\//) { sub(/.*\//, "", n) } }
         /^Private_(Clean|Dirty):/ { p[n] += $2 }
         END { for (k in p) if (p[k] > 0) printf "%d %s\n", p[k], k }' "/proc/$APP_PID/smaps" |
        sed "s/ purrlix\$/ purrlix (the program file)/" | sort -rn >"$OUT.smaps"
fi

oneko_version=$(dpkg-query -W -f '${Version}' oneko 2>/dev/null || echo unknown)
load_after=$(cut -d' ' -f1 /proc/loadavg)

set -- $frames
echo
printf '%-30s %10s %10s %10s %10s\n' "% of a core, $SECONDS_EACH s" "purrlix" "X server" "openbox" "oneko" 
for ph in idle rest walk; do
    eval "printf '%-30s %10s %10s %10s' \"\$ph\" \"\$app_${ph}_cpu\" \"\$app_${ph}_x\" \"\$app_${ph}_wm\""
    eval "printf ' %10s   (X %s, openbox %s)\n' \"\${oneko_${ph}_cpu:--}\" \"\${oneko_${ph}_x:--}\" \"\${oneko_${ph}_wm:--}\""
done
printf '%-30s %10s %10s %10s\n' "asleep" "${app_sleep_cpu:--}" "${app_sleep_x:--}" "${app_sleep_wm:--}"
printf '%-30s %10s %10s %10s %10s\n' "window moves while walking" "${app_walk_frames:--}" "" "" "${oneko_walk_frames:--}"
printf '%-30s %10s KiB   oneko %s KiB\n' "USS" "$app_uss" "$oneko_uss"
printf '%-30s %10s KiB   oneko %s KiB\n' "PSS" "$app_pss" "$oneko_pss"
printf '%-30s %10s ms    (%s moves)\n' "frame period, median" "$1" "$3"
printf '%-30s %10s ms\n' "frame period, 99th percentile" "$2"
printf '%-30s %10s %%     (%s clients)\n' "CPU with 100 windows" "$many_cpu" "$clients"
printf '%-30s %10s µs\n' "survey cost (each, over idle)" "$survey_us"
printf '%-30s %10s %10s %10s   (idle, X, openbox)\n' "scale 2: idle" "${scale2_idle_cpu:--}" "${scale2_idle_x:--}" "${scale2_idle_wm:--}"
printf '%-30s %10s %10s %10s   (walking)\n' "scale 2: walking" "${scale2_walk_cpu:--}" "${scale2_walk_x:--}" "${scale2_walk_wm:--}"
printf '%-30s %10s KiB\n' "scale 2: USS" "${scale2_uss:--}"
printf '%-30s %s, then %s\n' "load average (1 min)" "$load_before" "$load_after"
if [ -n "$OUT" ]; then
    {
        echo "seconds=$SECONDS_EACH"
        for who in app oneko; do
            for ph in idle rest walk; do
                for k in cpu x wm; do eval "echo ${who}_${ph}_$k=\${${who}_${ph}_$k:-}"; done
            done
        done
        for k in cpu x wm; do eval "echo app_sleep_$k=\${app_sleep_$k:-}"; done
        echo "app_walk_frames=${app_walk_frames:-}"
        echo "oneko_walk_frames=${oneko_walk_frames:-}"
        echo "app_uss=$app_uss"
        echo "app_pss=$app_pss"
        echo "oneko_uss=$oneko_uss"
        echo "oneko_pss=$oneko_pss"
        echo "frame_median=$1"
        echo "frame_p99=$2"
        echo "frame_moves=$3"
        echo "many_app=$many_cpu"
        echo "clients=$clients"
        echo "survey_us=$survey_us"
        for ph in idle walk; do
            for k in cpu x wm; do eval "echo scale2_${ph}_$k=\${scale2_${ph}_$k:-}"; done
        done
        echo "scale2_uss=$scale2_uss"
        echo "oneko_version=$oneko_version"
        echo "load_before=$load_before"
        echo "load_after=$load_after"
    } >"$OUT"
fi
