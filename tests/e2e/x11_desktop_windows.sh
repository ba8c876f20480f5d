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
#   settings  the settings panel (right click on the cat, then SETTINGS)
#           opened low, on the xterm at a top of 300, where it fits as it is,
#           and opened high, where the window moves down to show it whole:
#           each panel is found on the screen by its outline and grey face,
#           and the moved panel's label and field rows (window rows 0..135,
#           above the preview cat's cell) match the unmoved one's pixel for
#           pixel; every 4 x 4 square of its two colour fields is one colour,
#           so no cat lies on them; below the panel the preview cat shows as
#           it does low (the window's shape ends at its feet, row 184, in
#           both). Closed, the window goes back to the cat.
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
# SETTINGS' band in the menu, in window pixels.
SETTINGS_X=100
SETTINGS_Y=116
# The settings panel's frame fills window pixels (0, 0) to (198, 152); its
# colour fields are 43 x 13 squares of 4 px from column 4 and rows 14 and 80,
# and the preview cat's cell begins at row 136.
SETTINGS_W=199
SETTINGS_H=153
FIELD_TOPS="14 80"
PREVIEW_TOP=136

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

# Opens the settings panel from the cat's menu, seen open when the window's
# shape reaches its top row; false when it did not open.
open_settings() {
    open_menu || return 1
    x11_geometry "$APP_WINDOW"
    xdotool mousemove $((WIN_X + SETTINGS_X)) $((WIN_Y + SETTINGS_Y))
    sleep 0.2
    x11_click 1
    sleep 0.4
    [ "$(shape_top)" -eq 0 ]
}

# A screenshot (kept as build/e2e/x11-desktop-settings-NAME.png) with the
# settings panel found in it near the window, by its black outline's four
# corners, the white line inside the top-left one and the grey face: PANEL_X,
# PANEL_Y on the screen (empty when it is not there whole), and the panel's
# pixels, one "r g b" line each, row by row, in $X11_WORK/NAME.rgb. SHAPE_END:
# one past the lowest row the window shows, in window rows.
settings_panel() {
    shot=$X11_OUT/x11-desktop-settings-$1.png
    x11_geometry "$APP_WINDOW"
    import -window root "$shot" 2>/dev/null
    SHAPE_END=$(xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {split($4, s, /[x+]/); print s[2] + s[4]}')
    # Some room around the window: the panel is found where it is drawn, not
    # where the window is said to be.
    left=$((WIN_X < 16 ? 0 : WIN_X - 16))
    top=$((WIN_Y < 16 ? 0 : WIN_Y - 16))
    right=$((WIN_X + 215 > 1279 ? 1279 : WIN_X + 215))
    bottom=$((WIN_Y + 215 > 799 ? 799 : WIN_Y + 215))
    w=$((right - left + 1))
    h=$((bottom - top + 1))
    rm -f "$X11_WORK/$1.rgb"
    eval "$(convert "$shot" -crop "${w}x${h}+${left}+${top}" +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$w" -v h="$h" -v x0="$left" -v y0="$top" -v pw="$SETTINGS_W" -v ph="$SETTINGS_H" \
            -v out="$X11_WORK/$1.rgb" '
        function dark(i) { return R[i] + G[i] + B[i] < 60 }
        function light(i) { return R[i] > 240 && G[i] > 240 && B[i] > 240 }
        function face(i) { return R[i] >= 120 && R[i] <= 140 && G[i] >= 120 && G[i] <= 140 && B[i] >= 120 && B[i] <= 140 }
        { i = NR - 1; R[i] = $1; G[i] = $2; B[i] = $3 }
        END {
            r = pw - 1; b = ph - 1
            for (y = 0; y + b < h && !found; y++)
                for (x = 0; x + r < w; x++) {
                    i = y * w + x
                    if (dark(i) && dark(i + r) && dark(i + b * w) && dark(i + b * w + r) && light(i + w + 1) &&
                        face(i + 2 * w + 2) && face(i + (b - 1) * w + r - 1)) { found = 1; px = x; py = y; break }
                }
            if (!found) { print "PANEL_X=; PANEL_Y="; exit }
            for (y = 0; y < ph; y++)
                for (x = 0; x < pw; x++) { i = (py + y) * w + px + x; print R[i], G[i], B[i] > out }
            close(out)
            print "PANEL_X=" x0 + px "; PANEL_Y=" y0 + py
        }')"
}

# The pixels that differ between two panels' files, in the rows above the
# preview and in the preview's rows: "ABOVE BELOW".
panel_differences() {
    paste -d' ' "$X11_WORK/$1.rgb" "$X11_WORK/$2.rgb" | awk -v pw="$SETTINGS_W" -v top="$PREVIEW_TOP" '
        { y = int((NR - 1) / pw); d = $1 != $4 || $2 != $5 || $3 != $6 || NF != 6
          if (y < top) above += d; else below += d }
        END { print above + 0, below + 0 }'
}

# The colour fields of a panel's file: "BROKEN COLOURS", the pixels that differ
# from their 4 x 4 square's top-left one (a cat drawn over the field breaks
# its squares) and the colours of the squares. The last square's right column
# is the lightness strip's and is left out.
field_squares() {
    awk -v pw="$SETTINGS_W" -v tops="$FIELD_TOPS" '
        { P[NR - 1] = $0 }
        END {
            n = split(tops, t, " ")
            for (k = 1; k <= n; k++)
                for (y = t[k]; y < t[k] + 52; y++)
                    for (x = 4; x < 175; x++) {
                        sx = 4 + int((x - 4) / 4) * 4; sy = t[k] + int((y - t[k]) / 4) * 4
                        if (P[y * pw + x] != P[sy * pw + sx]) broken++
                        if (x == sx && y == sy && !(P[y * pw + x] in seen)) { seen[P[y * pw + x]] = 1; colours++ }
                    }
            print broken + 0, colours + 0
        }' "$X11_WORK/$1.rgb"
}

# Closes the settings panel with a right click on its face, the pointer then
# put out of the way; true when the window's shape no longer holds it.
close_settings() {
    xdotool mousemove $((PANEL_X + 3)) $((PANEL_Y + 3))
    x11_click 3
    xdotool mousemove 1270 790
    sleep 0.3
    [ "$(shape_top)" -gt 80 ]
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

# ---- settings, low: the panel fits where the window is ----
low_top=$WIN_Y
if open_settings; then
    settings_panel low
    [ -n "$PANEL_X" ] && [ "$PANEL_X" = "$WIN_X" ] && [ "$PANEL_Y" = "$low_top" ]
    check "the settings panel of the cat on the xterm opens where the window stands: $WIN_X,$low_top (panel at ${PANEL_X:-none},${PANEL_Y:-none})" $?
    low_shape_end=$SHAPE_END
    [ -n "$PANEL_X" ] && close_settings
    check "a right click closes it" $?
else
    check "SETTINGS in the menu of the cat on the xterm opens the settings panel" 1
fi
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

    # ---- settings, high: the window moves down, the panel looks as it did low ----
    if open_settings; then
        home_x=$MENU_FROM_X
        settings_panel high
        [ -n "$PANEL_X" ] && [ "$PANEL_Y" -ge 0 ] && [ "$PANEL_Y" -gt "$home_top" ] && [ "$PANEL_Y" = "$WIN_Y" ]
        check "the settings panel of the cat standing high shows whole: the window moved down from $home_top to $WIN_Y (panel at ${PANEL_X:-none},${PANEL_Y:-none})" $?
        if [ -n "$PANEL_X" ] && [ -s "$X11_WORK/low.rgb" ]; then
            set -- $(panel_differences low high)
            [ "$1" -eq 0 ]
            check "its label and field rows 0..$((PREVIEW_TOP - 1)) are the unmoved panel's, pixel for pixel ($1 differ; $2 in the preview's rows)" $?
        fi
        if [ -n "$PANEL_X" ]; then
            set -- $(field_squares high)
            [ "$1" -eq 0 ] && [ "$2" -gt 300 ]
            check "no cat on its colour fields: $1 pixels break their 4 x 4 squares ($2 colours)" $?
            # The preview cat stands below the panel's fields as it did low.
            [ "$SHAPE_END" = "${low_shape_end:-none}" ] && [ "$SHAPE_END" -gt "$SETTINGS_H" ]
            check "the preview cat shows below it as it did unmoved: the window shows rows up to $SHAPE_END (unmoved: ${low_shape_end:-none})" $?
            close_settings
            check "a right click closes it" $?
            x11_wait_top 5 "$home_top"
            [ $? -eq 0 ] && [ "$WIN_X" = "$home_x" ]
            check "closed, the window is back at $home_x,$home_top (at $WIN_X,$WIN_Y)" $?
        fi
    else
        check "SETTINGS in the menu of the cat standing high opens the settings panel" 1
    fi
else
    check "a pixel of the cat standing high is found" 1
fi

x11_press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
x11_finish
