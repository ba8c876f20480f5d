#!/bin/sh
# x11_ground.sh - a real client window as ground, dragging and throwing, and
# losing the X server.
#
# An xterm spread across the screen below the cat's start becomes ground: the
# window settles with its top at the xterm's outer top - 184. A left-button
# drag carries the cat under the cursor; the release throws it on in the
# direction of the last movement, and it lands again. The screenshot of the cat
# on its xterm is kept as build/e2e/x11-ground.png, with a close-up beside it. Killing the X server ends
# the program within two seconds.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

XTERM_TOP=420

x11_start_desktop
if ! command -v xterm >/dev/null 2>&1; then
    echo "FAIL - xterm is not installed (make deps)"
    exit 1
fi
# Wider than the screen, so that wherever the cat starts (x up to the work area's
# width, probe column 32 px further right) it is above the xterm.
xterm -geometry 240x20+0+$XTERM_TOP -bg '#30507a' -fg white -T ground -e sh -c 'echo "ground"; sleep 600' 2>/dev/null &
EXTRA_PIDS=$!
i=0
GROUND=""
while [ -z "$GROUND" ] && [ $i -lt 100 ]; do
    sleep 0.05
    GROUND=$(xdotool search --pid "$EXTRA_PIDS" 2>/dev/null | head -n 1)
    i=$((i + 1))
done
# The ginger tabby with white socks of the README's screenshot: body 0xFFE08A3C,
# eyes 0xFF40C040, socks 1, no ticks, not hungry, fully awake (little-endian).
X11_SEED_SAVE=$X11_WORK/ginger.dat
printf '\074\212\340\377\100\300\100\377\001\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' >"$X11_SEED_SAVE"
x11_start_app
[ -n "$APP_WINDOW" ] && [ -n "$GROUND" ]
check "the program's window and the xterm appear" $?
[ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] || x11_finish

# The xterm's outer top: its client top less the frame's top extent.
x11_geometry "$GROUND"
frame_top=$(xprop -id "$GROUND" _NET_FRAME_EXTENTS | awk -F'[=,]' '{gsub(/ /, ""); print $4 + 0}')
outer_top=$((WIN_Y - frame_top))
expected=$((outer_top - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 10 "$expected"
check "the cat lands on the xterm: window top $expected (at ${WIN_Y})" $?
import -window root "$X11_OUT/x11-ground.png" 2>/dev/null
# And a close-up of the cat on its window, the picture the README shows.
x11_geometry "$APP_WINDOW"
crop_x=$((WIN_X - 220))
[ $crop_x -lt 0 ] && crop_x=0
[ $crop_x -gt 640 ] && crop_x=640
convert "$X11_OUT/x11-ground.png" -crop "640x260+${crop_x}+$((WIN_Y + 40))" +repage "$X11_OUT/x11-ground-closeup.png" 2>/dev/null

# Drag: press on a bright pixel of the cat (at once, before it can walk or bat
# the cursor away) and carry it to the middle of the screen, clear of the sides.
# A cat that stirred between the look and the press is missed (seen once in a
# clean run: the window stayed on the xterm); then the button is let go, and the
# cat found and pressed again, up to three times.
attempt=0
while [ $attempt -lt 3 ]; do
    attempt=$((attempt + 1))
    x11_wait_still 5
    x11_find_cat "$APP_WINDOW" 136 183
    [ -n "$CAT_X" ] || continue
    xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((CAT_X + (560 - CAT_X) * step / 10)) $((CAT_Y + (250 - CAT_Y) * step / 10))
        sleep 0.05
    done
    x=560
    y=250
    sleep 0.3
    x11_geometry "$APP_WINDOW"
    # While dragged the cat hangs at the cursor less (34, 16); the cell sits in the
    # window at (68, 136) unless the window meets the work area's side.
    dx=$((WIN_X - (x - 102)))
    dy=$((WIN_Y - (y - 152)))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] && break
    echo "# press $attempt missed the cat (window off by $dx, $dy): let go and tried again"
    xdotool mouseup 1
    sleep 0.3
done
[ -n "$CAT_X" ]
check "a pixel of the cat is found on the screen" $?
[ -n "$CAT_X" ] || x11_finish
[ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
check "the dragged cat follows the cursor (window off by $dx, $dy)" $?

# Throw to the right: quick moves, the last one and the release together, so
# that the frame which sees the button up also sees the cursor move.
for step in 1 2 3; do
    x=$((x + 40))
    xdotool mousemove "$x" "$y"
    sleep 0.03
done
x=$((x + 40))
xdotool mousemove "$x" "$y" mouseup 1
release_x=$((x - 102))
sleep 0.1
x11_wait_top 10 "$expected" || x11_wait_top 5 "$(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))"
landed=$?
x11_geometry "$APP_WINDOW"
[ "$WIN_X" -gt $((release_x + 20)) ]
check "the release throws the cat on to the right (from $release_x to $WIN_X)" $?
[ "$landed" -eq 0 ]
check "the thrown cat lands again (top ${WIN_Y})" $?

# Losing the X server ends the program promptly.
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
x11_wait_exit 2
[ -n "$APP_STATUS" ]
check "losing the X server ends the program at once" $?

x11_finish
