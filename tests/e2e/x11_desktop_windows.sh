#!/bin/sh
# x11_desktop_windows.sh - the window under the cat moves, and the menu of a
# cat standing high stays on the screen, under openbox.
#
#   ride    the cat, asleep on an xterm, goes with it when another client
#           moves the xterm 40 px up and 60 px aside (window top = the
#           xterm's new top - 184, the cat 60 px aside too); moved
#           250 px down it is no longer ridden: the cat falls (the window is
#           seen between the old and the new place) and lands on it again.
#   menu    the xterm moved up in steps to a top 60 px below the screen's:
#           the cat rides up and its menu, which would open 46 px above the screen,
#           shows whole (its panel inside the screen, in grey pixels on the
#           screen); a right click closes it and the window is back on the
#           xterm.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# SLEEP's band in the menu panel, in window pixels; the panel is 100 x 58 at (50, 78).
SLEEP_X=100
SLEEP_Y=106
PANEL_LEFT=50
PANEL_TOP=78
PANEL_W=100
PANEL_H=58
XTERM_TOP=300

# The xterm's outer top (its client top less the frame's top extent) and left: OUTER_TOP, OUTER_LEFT.
ground_outer() {
    x11_geometry "$GROUND"
    extents=$(xprop -id "$GROUND" _NET_FRAME_EXTENTS | awk -F'[=,]' '{gsub(/ /, ""); print $2 + 0, $4 + 0}')
    set -- $extents
    OUTER_LEFT=$((WIN_X - $1))
    OUTER_TOP=$((WIN_Y - $2))
}

# The top row of the window's shape: the menu's panel begins at row 78, the
# cat's cell (without the menu) at 136.
shape_top() { xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {split($4, s, /[x+]/); print s[4]}'; }

# Opens the menu with a right click on a bright pixel of the cat (rows
# 136..183 of its window, above whatever it stands on), seen open when the
# window's shape grows up to hold the panel; false when three tries did not.
open_menu() {
    for try in 1 2 3; do
        x11_wait_still 5
        x11_find_cat "$APP_WINDOW" 136 183
        # Where the window stood when the menu opened: the cat rests with
        # the menu open, so closing it brings the window back here.
        MENU_FROM_X=$WIN_X
        if [ -n "$CAT_X" ]; then
            xdotool mousemove "$CAT_X" "$CAT_Y"
            x11_click 3
            sleep 0.4
            [ "$(shape_top)" -le 80 ] && return 0
        fi
        # A press beside the cat may have opened the window manager's menu: close it.
        xdotool mousemove 640 790
        x11_click 1
        sleep 0.3
    done
    return 1
}

# The screen column of the cat's leftmost bright pixel in its window's rows
# 136..183 (the window itself is held inside the screen, the cat not always
# in the same place in it): CAT_LEFT, -1 when none.
cat_left() {
    x11_geometry "$APP_WINDOW"
    CAT_LEFT=$(x11_pixels "$WIN_X" $((WIN_Y + 136)) 200 48 | awk -v x0="$WIN_X" '
        { x = (NR - 1) % 200; if ($1 + $2 + $3 > 150 && (!found || x < best)) { best = x; found = 1 } }
        END { print found ? x0 + best : -1 }')
}

x11_start_desktop
# Wider than the screen: wherever the cat starts, it falls onto the xterm.
xterm -geometry 240x20+0+$XTERM_TOP -bg '#30507a' -fg white -T ground -e sh -c 'sleep 600' 2>/dev/null &
EXTRA_PIDS=$!
GROUND=""
i=0
while [ -z "$GROUND" ] && [ $i -lt 100 ]; do
    sleep 0.05
    GROUND=$(xdotool search --pid "$EXTRA_PIDS" 2>/dev/null | head -n 1)
    i=$((i + 1))
done
# The cursor out of the way: the cat has nothing to follow.
xdotool mousemove 1270 790
x11_start_app
[ -n "$APP_WINDOW" ] && [ -n "$GROUND" ]
check "the program's window and the xterm appear" $?
[ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] || x11_finish
ground_outer
x11_wait_top 10 $((OUTER_TOP - X11_STAND_TO_WINDOW_TOP))
check "the cat lands on the xterm: window top $((OUTER_TOP - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?

# Asleep, it keeps still on its own.
open_menu
check "a right click on the cat opens its menu" $?
x11_geometry "$APP_WINDOW"
xdotool mousemove $((WIN_X + SLEEP_X)) $((WIN_Y + SLEEP_Y))
sleep 0.2
x11_click 1
sleep 0.3
[ "$(shape_top)" -gt 80 ]
check "SLEEP closes it" $?
xdotool mousemove 1270 790
sleep 1.5
x11_wait_still 5
cat_left
cat_x=$CAT_LEFT

# ---- ride: up and sideways ----
# Sideways towards the middle, away from the screen's edge that would hold the cat.
if [ "$cat_x" -gt 540 ]; then dx=-60; else dx=60; fi
ground_outer
xdotool windowmove "$GROUND" $((OUTER_LEFT + dx)) $((OUTER_TOP - 40))
sleep 0.3
ground_outer
want_top=$((OUTER_TOP - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 5 "$want_top"
at_top=$?
cat_left
# The sleeping cat breathes: its outline changes by a few pixels.
moved=$((CAT_LEFT - cat_x - dx))
[ $at_top -eq 0 ] && [ "$cat_x" -ge 0 ] && [ $moved -ge -8 ] && [ $moved -le 8 ]
check "the xterm moved 40 px up and $dx px aside carries the cat: window top $want_top (at $WIN_Y), cat from $cat_x to $CAT_LEFT" $?

# ---- moved far down: a fall, then the xterm's new top ----
start_top=$WIN_Y
xdotool windowmove "$GROUND" "$OUTER_LEFT" $((OUTER_TOP + 250))
# The window's tops as it goes, read as fast as xwininfo allows for a second.
tops=""
i=0
while [ $i -lt 40 ]; do
    x11_geometry "$APP_WINDOW"
    tops="$tops $WIN_Y"
    sleep 0.02
    i=$((i + 1))
done
ground_outer
want_top=$((OUTER_TOP - X11_STAND_TO_WINDOW_TOP))
between=$(echo "$tops" | tr ' ' '\n' | awk -v a="$start_top" -v b="$want_top" 'NF && $1 > a && $1 < b' | sort -u | wc -l)
[ "$between" -ge 2 ]
check "moved 250 px down, the xterm leaves the cat to fall: $between tops seen on the way ($start_top to $want_top)" $?
x11_wait_top 10 "$want_top"
check "and it lands on the xterm's new top: window top $want_top (at ${WIN_Y})" $?

# ---- the menu of a cat standing high ----
# Up in steps of 150 px, as a person drags a window: a longer step at once is
# a window moved away, not a cat carried.
ground_outer
for top in $((OUTER_TOP - 150)) $((OUTER_TOP - 300)) 60; do
    xdotool windowmove "$GROUND" "$OUTER_LEFT" "$top"
    sleep 0.3
done
ground_outer
home_top=$((OUTER_TOP - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 5 "$home_top"
check "the xterm moved up to a top of $OUTER_TOP carries the cat up: window top $home_top (at ${WIN_Y})" $?
if open_menu; then
    # The awake cat may have stepped along the xterm before the click.
    home_x=$MENU_FROM_X
    x11_geometry "$APP_WINDOW"
    import -window root "$X11_OUT/x11-desktop-menu-high.png" 2>/dev/null
    [ $((WIN_Y + PANEL_TOP)) -ge 0 ] && [ $((WIN_Y + PANEL_TOP + PANEL_H)) -le 800 ] &&
        [ $((WIN_X + PANEL_LEFT)) -ge 0 ] && [ $((WIN_X + PANEL_LEFT + PANEL_W)) -le 1280 ]
    check "the menu's panel is inside the screen: window moved to $WIN_X,$WIN_Y (panel top $((WIN_Y + PANEL_TOP)))" $?
    grey=$(x11_pixels $((WIN_X + PANEL_LEFT)) $((WIN_Y + PANEL_TOP)) $PANEL_W $PANEL_H |
        awk '$1 >= 120 && $1 <= 140 && $2 >= 120 && $2 <= 140 && $3 >= 120 && $3 <= 140' | wc -l)
    [ "$grey" -gt 1000 ]
    check "the whole panel is on the screen ($grey grey pixels)" $?
    # Closed by a right click on it: the window goes back to the cat.
    xdotool mousemove $((WIN_X + PANEL_LEFT + 3)) $((WIN_Y + PANEL_TOP + 3))
    x11_click 3
    xdotool mousemove 1270 790
    x11_wait_top 5 "$home_top"
    [ $? -eq 0 ] && [ "$WIN_X" = "$home_x" ]
    check "closed, the window is back at $home_x,$home_top (at $WIN_X,$WIN_Y)" $?
else
    check "a pixel of the cat standing high is found" 1
fi

x11_press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
x11_finish
