#!/bin/sh
# x11_moved.sh - the window is where the cat is, whoever moves it.
#
# The cat is put to sleep from its menu, so that it keeps still; then another
# client moves the program's window away (xdotool windowmove, through the
# window manager, as a desktop tool would). Within a second the window is back
# where the sleeping cat is, and a second client watching the window's
# configure events saw it leave and come back. Esc still ends the program.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# SLEEP's band in the menu panel, in window pixels (the panel at 50, 78).
SLEEP_X=100
SLEEP_Y=106

x11_start_desktop
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
floor=$(x11_work_area_height)
x11_wait_top 10 $((floor - X11_STAND_TO_WINDOW_TOP))
check "the cat stands on the floor" $?

# The cursor well away, so that the cat has nothing to follow.
xdotool mousemove 1270 10
x11_wait_still 5
x11_find_cat "$APP_WINDOW" 136 183
[ -n "$CAT_X" ]
check "a pixel of the cat is found on the screen" $?
[ -n "$CAT_X" ] || x11_finish
xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
sleep 0.15
xdotool mouseup 3
sleep 0.4
x11_geometry "$APP_WINDOW"
xdotool mousemove $((WIN_X + SLEEP_X)) $((WIN_Y + SLEEP_Y))
sleep 0.2
x11_click 1
sleep 0.2
xdotool mousemove 1270 10
# Asleep by the next tick; give the picture a moment to settle.
sleep 1.5
x11_wait_still 5
home_x=$WIN_X
home_y=$WIN_Y

xev -id "$APP_WINDOW" -event structure >"$X11_WORK/moves.txt" 2>/dev/null &
EXTRA_PIDS="$EXTRA_PIDS $!"
sleep 0.3
away_x=$((home_x > 400 ? home_x - 300 : home_x + 300))
away_y=$((home_y - 250))
xdotool windowmove "$APP_WINDOW" "$away_x" "$away_y"
sleep 1
x11_geometry "$APP_WINDOW"
[ "$WIN_X,$WIN_Y" = "$home_x,$home_y" ]
check "moved away to $away_x,$away_y, the window is back at $home_x,$home_y within a second (at $WIN_X,$WIN_Y)" $?
grep -q "($away_x,$away_y)" "$X11_WORK/moves.txt"
check "a second client saw the window at $away_x,$away_y in between" $?

# Once more, a little way: the cat is still asleep and still put back.
xdotool windowmove "$APP_WINDOW" $((home_x + 37)) "$home_y"
sleep 1
x11_geometry "$APP_WINDOW"
[ "$WIN_X,$WIN_Y" = "$home_x,$home_y" ]
check "moved 37 px aside, it is back again (at $WIN_X,$WIN_Y)" $?

x11_press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?

x11_finish
