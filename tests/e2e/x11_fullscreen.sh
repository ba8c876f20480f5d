#!/bin/sh
# x11_fullscreen.sh - build/linux/purrlix in Xvfb with openbox (or X11_WM) and
# an xterm that has the keyboard.
#
# The cat starts without taking the focus from the xterm; the xterm made full
# screen (wmctrl) withdraws the cat's window within a second, and the xterm
# back to its size maps it again at the same place, still without the focus;
# a maximised xterm (title bar kept) leaves the cat alone; the screen saver
# (xset s activate) withdraws it where the server sends the screen saver's
# notices, and its end brings it back.
#
# With PURRLIX_MEASURE_CPU=1 it also prints the program's processor time over
# ten seconds hidden and ten seconds in sight (from /proc/PID/stat); a
# measurement, not a check.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

for tool in wmctrl xterm xset; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL - $tool is not installed (make deps)"
        exit 1
    fi
done

# Map State of a window: IsViewable, IsUnMapped or IsUnviewable.
map_state() {
    xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'
}

# Waits up to SECONDS for the cat's window to reach STATE; returns 0 when it did.
wait_map_state() {
    i=0
    limit=$(($1 * 20))
    while [ $i -lt "$limit" ]; do
        [ "$(map_state "$APP_WINDOW")" = "$2" ] && return 0
        sleep 0.05
        i=$((i + 1))
    done
    return 1
}

# The window that has the keyboard, as a decimal id.
focused_window() {
    xdotool getwindowfocus 2>/dev/null
}

# Clock ticks of processor time the program has used so far (user + system).
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$APP_PID/stat"
}

x11_start_desktop

# The user types in an xterm.
xterm -geometry 80x24+300+200 -title purrlix-e2e-xterm 2>/dev/null &
EXTRA_PIDS="$EXTRA_PIDS $!"
XTERM_PID=$!
XTERM_WINDOW=""
i=0
while [ -z "$XTERM_WINDOW" ] && [ $i -lt 100 ]; do
    sleep 0.05
    XTERM_WINDOW=$(xdotool search --pid "$XTERM_PID" --name '^purrlix-e2e-xterm$' 2>/dev/null | head -n 1)
    i=$((i + 1))
done
[ -n "$XTERM_WINDOW" ]
check "the xterm appears" $?
[ -n "$XTERM_WINDOW" ] || x11_finish
timeout 3 xdotool windowactivate --sync "$XTERM_WINDOW" 2>/dev/null
timeout 3 xdotool windowfocus --sync "$XTERM_WINDOW" 2>/dev/null
sleep 0.3
focus_before=$(focused_window)

x11_start_app
[ -n "$APP_WINDOW" ]
check "the cat's window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
floor=$(x11_work_area_height)
x11_wait_top 10 $((floor - X11_STAND_TO_WINDOW_TOP))
check "the cat lands" $?

xprop -id "$APP_WINDOW" _NET_WM_USER_TIME | grep -q '= 0$'
check "the window asks for no focus at the map (_NET_WM_USER_TIME 0)" $?
[ "$(focused_window)" = "$focus_before" ]
check "the xterm keeps the keyboard after the cat starts ($(focused_window), was $focus_before)" $?

# Standing still, so that its place can be compared after.
x11_wait_still 5
x11_geometry "$APP_WINDOW"
place_before="$WIN_X,$WIN_Y"

# Full screen: the cat goes within a second.
wmctrl -i -r "$XTERM_WINDOW" -b add,fullscreen
wait_map_state 1 IsUnMapped
check "the xterm full screen withdraws the cat's window within a second" $?

if [ "${PURRLIX_MEASURE_CPU:-0}" = 1 ]; then
    a=$(cpu_ticks)
    sleep 10
    b=$(cpu_ticks)
    hidden_ticks=$((b - a))
fi

wmctrl -i -r "$XTERM_WINDOW" -b remove,fullscreen
wait_map_state 1 IsViewable
check "the xterm back to its size maps the cat's window again within a second" $?
x11_geometry "$APP_WINDOW"
[ "$WIN_X,$WIN_Y" = "$place_before" ]
check "at the same place ($WIN_X,$WIN_Y, was $place_before)" $?
[ "$(focused_window)" = "$focus_before" ]
check "and the xterm still has the keyboard" $?

if [ "${PURRLIX_MEASURE_CPU:-0}" = 1 ]; then
    a=$(cpu_ticks)
    sleep 10
    b=$(cpu_ticks)
    idle_ticks=$((b - a))
    hz=$(getconf CLK_TCK)
    echo "cpu over 10 s: hidden $hidden_ticks ticks, in sight $idle_ticks ticks (${hz} ticks a second)"
fi

# Maximised, with its title bar: not full screen.
wmctrl -i -r "$XTERM_WINDOW" -b add,maximized_vert,maximized_horz
sleep 1.5
[ "$(map_state "$APP_WINDOW")" = IsViewable ]
check "a maximised xterm leaves the cat in sight" $?
wmctrl -i -r "$XTERM_WINDOW" -b remove,maximized_vert,maximized_horz

# The screen saver, where the server tells of it.
if xdpyinfo 2>/dev/null | grep -q 'MIT-SCREEN-SAVER'; then
    sleep 0.5
    xset s activate
    wait_map_state 1 IsUnMapped
    check "the screen saver withdraws the cat's window" $?
    xset s reset
    wait_map_state 1 IsViewable
    check "the screen saver's end maps it again" $?
else
    echo "skip - the server has no MIT-SCREEN-SAVER extension"
fi

x11_press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
x11_finish
