#!/bin/sh
# x11_menu.sh - the context menu of the real program.
#
# A right click on the cat (press, 150 ms, release) opens the menu: the
# panel's grey face (0x808080, which RGB565 shows as 132, 130, 132) is on the
# screen inside the window, and the window's shape grows to hold it. A left click on QUIT ends the program with exit code
# 0 and a 24-byte save beside it. The screenshot stays in build/e2e/.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# The panel in window pixels: 100 x 58 at (50, 78); QUIT's band is rows 123..129.
PANEL_LEFT=50
PANEL_TOP=78
QUIT_X=100
QUIT_Y=126

x11_start_desktop
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
floor=$(x11_work_area_height)
x11_wait_top 10 $((floor - X11_STAND_TO_WINDOW_TOP))
check "the cat stands on the floor" $?

x11_wait_still 5
x11_find_cat "$APP_WINDOW" 136 183
[ -n "$CAT_X" ]
check "a pixel of the cat is found on the screen" $?
[ -n "$CAT_X" ] || x11_finish
shape_before=$(xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {print $4}')
xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
sleep 0.15
xdotool mouseup 3
sleep 0.4
x11_geometry "$APP_WINDOW"
import -window root "$X11_OUT/x11-menu.png" 2>/dev/null
grey=$(x11_pixels $((WIN_X + PANEL_LEFT)) $((WIN_Y + PANEL_TOP)) 100 58 | awk '$1 >= 120 && $1 <= 140 && $2 >= 120 && $2 <= 140 && $3 >= 120 && $3 <= 140' | wc -l)
[ "$grey" -gt 1000 ]
check "a right click opens the menu ($grey panel pixels)" $?
shape_after=$(xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {print $4}')
[ "$shape_after" != "$shape_before" ]
check "the shape follows the panel ($shape_before, then $shape_after)" $?

xdotool mousemove $((WIN_X + QUIT_X)) $((WIN_Y + QUIT_Y))
sleep 0.2
x11_click 1
x11_wait_exit 5
[ "${APP_STATUS:-running}" = 0 ]
check "QUIT ends the program with exit code 0 (${APP_STATUS:-still running})" $?
[ "$(x11_save_size)" = 24 ]
check "a 24-byte tib.dat is written beside the program ($(x11_save_size) bytes)" $?

x11_finish
