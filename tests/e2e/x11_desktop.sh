#!/bin/sh
# x11_desktop.sh - panels and docks: the cat lives in the work area they leave.
#
#   docks   a 30 px bar at the top and an 80 px dock on the left, both there
#           before the program starts: the cat still stands on the screen's
#           bottom (window top 800 - 184), and dragged far to the left it is
#           held right of the dock.
#   panel   a 60 px panel mapped at the bottom while the cat stands: it
#           settles on the new floor (window top 740 - 184).
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

if ! command -v cc >/dev/null 2>&1; then
    echo "FAIL - no C compiler (cc) for the dock helper"
    exit 1
fi
mkdir -p "$X11_OUT"
cc -O2 -o "$X11_OUT/dock" "$X11_ROOT/tests/e2e/dock.c" -lX11
check "the dock helper builds" $?
[ -x "$X11_OUT/dock" ] || x11_finish

# Waits up to 10 s for the work area to become WANT (x,y,w,h as _NET_WORKAREA
# lists it): 0 when it did; `area` holds the last one read.
wait_area() {
    i=0
    while [ $i -lt 200 ]; do
        area=$(xprop -root _NET_WORKAREA 2>/dev/null | awk -F'[=,]' '/_NET_WORKAREA/ {gsub(/ /, ""); print $2 "," $3 "," $4 "," $5}')
        [ "$area" = "$1" ] && return 0
        sleep 0.05
        i=$((i + 1))
    done
    return 1
}

# Maps a dock (dock.c's arguments) and waits for the work area to become WANT: DOCK_PID.
# On a loaded machine a dock's strut was once never taken into the work area
# (it stayed the whole screen for the 10 s wait), so a dock that changes nothing
# is ended and mapped afresh, up to three times; the script says so.
start_dock() {
    want=$1
    shift
    for attempt in 1 2 3; do
        "$X11_OUT/dock" "$@" &
        DOCK_PID=$!
        EXTRA_PIDS="$EXTRA_PIDS $DOCK_PID"
        wait_area "$want" && return 0
        echo "# the dock ($*) left the work area at $area; mapped again (attempt $attempt)"
        kill "$DOCK_PID" 2>/dev/null
        wait "$DOCK_PID" 2>/dev/null
    done
    return 1
}

x11_start_desktop
# openbox publishes the work area once it manages the screen; a dock mapped
# before then was seen left out of it (the work area stayed the whole screen).
wait_area "0,0,1280,800"
check "the window manager publishes the whole screen as the work area (${area})" $?

# ---- docks at the top and on the left, before the start ----
start_dock "0,30,1280,770" top 30
check "a 30 px top bar leaves the work area 0,30,1280,770 (${area})" $?
start_dock "80,30,1200,770" left 80
check "an 80 px left dock leaves the work area 80,30,1200,770 (${area})" $?
x11_start_app
[ -n "$APP_WINDOW" ]
check "the program's window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
check "beside a top bar the cat stands on the screen's bottom: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?

# Carry the cat far to the left, over the dock, and hold it there.
x11_press_cat
pressed=$?
check "the cat is pressed and held" $pressed
if [ $pressed -eq 0 ]; then
    x11_carry_to 10 500 0.05
    sleep 0.4
    x11_find_cat "$APP_WINDOW" 0 199
    held_x=${CAT_X:-0}
    xdotool mouseup 1
    # Every pixel of the cat is right of the dock.
    cat_left=$(x11_pixels "$WIN_X" "$WIN_Y" 200 200 | awk -v x0="$WIN_X" '
        { x = (NR - 1) % 200; if ($1 + $2 + $3 > 150 && (!found || x < best)) { best = x; found = 1 } }
        END { print found ? x0 + best : -1 }')
    [ "$cat_left" -ge 80 ] && [ "$held_x" -ge 80 ]
    check "dragged over the left dock the cat is held right of it (leftmost pixel at $cat_left)" $?
    x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
    check "dropped, it lands on the floor again (window top ${WIN_Y})" $?
fi
import -window root "$X11_OUT/x11-desktop-docks.png" 2>/dev/null

# ---- a bottom panel mapped while the cat stands ----
start_dock "80,30,1200,710" bottom 60
check "a 60 px bottom panel leaves the work area 80,30,1200,710 (${area})" $?
x11_wait_top 10 $((740 - X11_STAND_TO_WINDOW_TOP))
check "the cat settles on the panel's top: window top $((740 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?
import -window root "$X11_OUT/x11-desktop-panel.png" 2>/dev/null
# The panel goes: the floor is the screen's bottom again.
kill "$DOCK_PID"
wait "$DOCK_PID" 2>/dev/null
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
check "the panel gone, the cat falls to the screen's bottom: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?

x11_press_escape
[ "$APP_STATUS" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS})" $?
x11_finish
