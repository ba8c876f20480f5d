#!/bin/sh
# wine_calls.sh - what one second of purrlix.exe asks of Wine, counted: the
# program's own calls into Wine's DLLs (WINEDEBUG=+relay, only calls whose
# return address lies in purrlix.exe), the requests its threads send to the
# wineserver (WINEDEBUG=+server, by request name), and its system calls
# (strace -f -c over the same interval).
#
# Three cases, each SECONDS s (PURRLIX_CALLS_SECONDS, 10 unless set; the cases
# named in PURRLIX_CALLS_CASES, all unless set):
#   parked   the cursor still in the top-right corner, the cat sitting or asleep
#   resting  the cursor still, 40 px beside the cat
#   walking  the cursor moved along the floor, left and right, every 0.1 s
# Each case has a run of its own for each trace, since the relay log slows the
# program down (its counts are per frame as well as per second).
#
# Prints plain text on stdout; progress on stderr. Measures, never fails on a
# figure. Run on its own: sh bench/wine_calls.sh > calls.txt
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE=${PURRLIX_EXE:-$ROOT/build/windows/purrlix.exe}
SECONDS_EACH=${PURRLIX_CALLS_SECONDS:-10}
CASES=${PURRLIX_CALLS_CASES:-parked resting walking}
SCREEN_W=1280
SCREEN_H=800

WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || { [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64; }
[ -n "$WINE" ] || WINE=$(command -v wine || true)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in Xvfb xdotool xwininfo strace awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "Not counted: $tool is missing."; exit 0; }
done
[ -n "$WINE" ] && [ -f "$EXE" ] || { echo "Not counted: Wine or $EXE is missing."; exit 0; }
log() { echo "wine_calls: $*" >&2; }

WORK=$(mktemp -d /tmp/purrlix-winecalls.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
XVFB_PID=""
APP_PID=""
PATH_PID=""
STRACE_PID=""
cleanup() {
    for p in $STRACE_PID $PATH_PID $APP_PID; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $STRACE_PID $PATH_PID $APP_PID; do wait "$p" 2>/dev/null; done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

n=151
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -br -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
i=0
while ! xwininfo -root >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 50 ] || { echo "Not counted: Xvfb did not start."; exit 0; }
    sleep 0.1
done
log "a fresh prefix on $DISPLAY"
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
"$WINESERVER" -w
mkdir -p "$WORK/app"
cp "$EXE" "$WORK/app/purrlix.exe"

cursorPath() {
    end=$(($(date +%s) + $1))
    x=100
    dx=40
    while [ "$(date +%s)" -lt "$end" ]; do
        xdotool mousemove "$x" $((SCREEN_H - 40))
        x=$((x + dx))
        if [ $x -gt $((SCREEN_W - 100)) ] || [ $x -lt 100 ]; then dx=$((-dx)); fi
        sleep 0.1
    done
}

# start DEBUG: purrlix.exe with WINEDEBUG=DEBUG (a wineserver of its own, so
# the server's channels follow too); its log in $WORK/trace. Waits for the
# window, then 5 s for the cat to land.
start() {
    "$WINESERVER" -k 2>/dev/null
    "$WINESERVER" -w
    (cd "$WORK/app" && WINEDEBUG=$1 exec "$WINE" ./purrlix.exe) >/dev/null 2>"$WORK/trace" &
    APP_PID=$!
    i=0
    while [ -z "$(xdotool search --name '^purrlix$' 2>/dev/null | head -n 1)" ] && [ $i -lt 150 ]; do
        sleep 0.2
        i=$((i + 1))
    done
    sleep 5
}
stop() {
    kill "$APP_PID" 2>/dev/null
    "$WINESERVER" -k 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}
# place CASE: the cursor where the case starts, and 3 s to settle.
place() {
    case $1 in
    walking) return ;;
    resting)
        # The cat's cell is the bottom 64 rows of the 200 x 200 window, centred.
        w=$(xdotool search --name '^purrlix$' 2>/dev/null | head -n 1)
        info=$(xwininfo -id "$w" 2>/dev/null)
        x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
        y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
        xdotool mousemove $((x + 140)) $((y + 168))
        ;;
    *) xdotool mousemove $((SCREEN_W - 10)) 10 ;;
    esac
    sleep 3
}
# during CASE: the case's cursor for SECONDS_EACH s.
during() {
    if [ "$1" = walking ]; then cursorPath "$SECONDS_EACH"; else sleep "$SECONDS_EACH"; fi
}
# The trace's size in lines, to cut out the interval.
lines() { wc -l <"$WORK/trace"; }
# The program's process: the wine64 child running purrlix.exe.
appProcess() { ps -eo pid= -o args= | awk '/[p]urrlix\.exe/ && !/WINEDEBUG/ {print $1}' | head -n 1; }

for c in $CASES; do
    # Win32 calls the program makes itself (return address in purrlix.exe,
    # mapped at its preferred base 0x140000000: its first MiB, which holds
    # all its code; the code had outgrown the first 64 KiB the count once took).
    log "$c: relay"
    start "+relay"
    place "$c"
    from=$(lines)
    during "$c"
    to=$(lines)
    stop
    echo "== $c: calls from purrlix.exe into Wine in $SECONDS_EACH s (WINEDEBUG=+relay; counts / s)"
    sed -n "$((from + 1)),${to}p" "$WORK/trace" |
        awk -v s="$SECONDS_EACH" '/:Call / && / ret=1400[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$/ {
                sub(/^.*:Call /, ""); sub(/\(.*/, ""); n[$0]++; all++ }
            END { for (k in n) printf "%8d %8.1f  %s\n", n[k], n[k] / s, k
                  printf "%8d %8.1f  (all)\n", all, all / s }' | sort -rn | head -n 40
    echo

    # Requests to the wineserver, by the program's threads (the ids of the
    # threads its process made).
    log "$c: server"
    start "+server"
    place "$c"
    from=$(lines)
    during "$c"
    to=$(lines)
    stop
    echo "== $c: wineserver requests from purrlix.exe's threads in $SECONDS_EACH s (WINEDEBUG=+server; counts / s)"
    # The program is the first process of a fresh server; its threads are
    # its first one and those its threads made (new_thread's replies).
    sed -n "1,${to}p" "$WORK/trace" | awk -v from="$from" -v s="$SECONDS_EACH" '
        { split($1, t, ":"); id = t[1] }
        / init_first_thread\(\) = 0/ && first == "" { first = id; mine[id] = 1 }
        / new_thread\(\) = 0/ && (id in mine) { v = $0; sub(/.*tid=/, "", v); sub(/,.*/, "", v); mine[v] = 1 }
        NR > from && (id in mine) && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
            name = $2; sub(/\(.*/, "", name); n[id " " name]++; all[id]++; total++ }
        END { for (k in n) printf "%8d %8.1f  %s\n", n[k], n[k] / s, k
              for (k in all) printf "%8d %8.1f  %s (all)\n", all[k], all[k] / s, k
              printf "%8d %8.1f  (all threads)\n", total, total / s }' | sort -rn | head -n 40
    echo

    # System calls of all the program's threads.
    log "$c: strace"
    start "-all"
    place "$c"
    pid=$(appProcess)
    if [ -n "$pid" ]; then
        # Every thread the process has, each by its own id.
        threads=$(for t in /proc/"$pid"/task/*; do printf -- '-p %s ' "${t##*/}"; done)
        # shellcheck disable=SC2086
        strace -f -c -o "$WORK/strace" $threads 2>/dev/null &
        STRACE_PID=$!
        sleep 0.5
        during "$c"
        kill -INT "$STRACE_PID" 2>/dev/null
        wait "$STRACE_PID" 2>/dev/null
        STRACE_PID=""
        echo "== $c: system calls of purrlix.exe (all threads) in $SECONDS_EACH s (strace -f -c)"
        head -n 20 "$WORK/strace"
        echo
    fi
    stop
done
