#!/bin/sh
# x11_desktop_monitors.sh - two monitors of unequal height: a nested Xephyr
# with two Xinerama heads, 1280 x 800 at (0, 0) and 1024 x 600 at (1280, 0),
# on a 2304 x 800 root, with openbox.
#
# The cat starts on the primary monitor's floor (window top 800 - 184); dropped
# on the second it lands on that monitor's floor (600 - 184), not in the 200
# rows below it that no monitor shows; led by the cursor back to the first, it
# walks off the second monitor's floor and falls to the first one's; led back
# towards the second, it waits at the first monitor's edge, all of it on the
# first monitor.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

if ! command -v Xephyr >/dev/null 2>&1; then
    echo "FAIL - Xephyr is not installed (make deps)"
    exit 1
fi
x11_start_desktop
Xephyr -displayfd 4 -br +xinerama -screen 1280x800 -screen 1024x600 -nolisten tcp 4>"$X11_WORK/nested" 2>/dev/null &
EXTRA_PIDS="$EXTRA_PIDS $!"
i=0
while [ ! -s "$X11_WORK/nested" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
DISPLAY=:$(cat "$X11_WORK/nested")
export DISPLAY
HOME=$X11_WORK/home openbox >/dev/null 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 100 ]; do
    sleep 0.05
    i=$((i + 1))
done
size=$(xwininfo -root 2>/dev/null | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}')
[ "$size" = "2304x800" ]
check "the nested server's root is 2304x800 ($size)" $?

# The ginger tabby of x11_ground.sh, whose fur is bright enough to find on
# the screen from nose to tail.
X11_SEED_SAVE=$X11_WORK/ginger.dat
printf '\074\212\340\377\100\300\100\377\001\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' >"$X11_SEED_SAVE"
x11_start_app
[ -n "$APP_WINDOW" ]
check "the program's window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
[ $? -eq 0 ] && [ "$WIN_X" -lt 1280 ]
check "the cat starts on the first monitor's floor: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_X},${WIN_Y})" $?

# Carry the cat onto the second monitor and let it go there.
x11_press_cat
check "the cat is pressed and held" $?
x11_carry_to 1900 200 0.05
sleep 0.3
xdotool mouseup 1
# Out of the cat's way, still on the second monitor, so it is not led off.
sleep 0.1
xdotool mousemove 2250 20
x11_wait_top 10 $((600 - X11_STAND_TO_WINDOW_TOP))
[ $? -eq 0 ] && [ "$WIN_X" -ge 1200 ]
check "dropped on the second monitor it lands on its floor: window top $((600 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_X},${WIN_Y})" $?
import -window root "$X11_OUT/x11-desktop-monitors.png" 2>/dev/null

# The cursor on the first monitor's floor, far to the left: the cat follows
# it, walks off the second monitor's floor and falls to the first one's.
xdotool mousemove 700 790
x11_wait_top 30 $((800 - X11_STAND_TO_WINDOW_TOP))
[ $? -eq 0 ] && [ "$WIN_X" -lt 1280 ]
check "led to the first monitor, it falls to its floor: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_X},${WIN_Y})" $?

# The cursor on the second monitor, high above the first one's floor: the cat
# follows it to the first monitor's edge and waits there with all of itself on
# the first monitor (its cell from 1216 on), rather than with half of it beyond
# the edge (from 1247 on), where its window, held inside the monitor, cuts it off. The columns it shows are read
# from the window's own picture: its bright pixels (fur, eyes), as x11_find_own_cat finds them.
xdotool mousemove 1800 300
sleep 6
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
standing=$?
x11_geometry "$APP_WINDOW"
eval "$(import -window "$APP_WINDOW" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
    awk -v x0="$WIN_X" '{ i = NR - 1; x = i % 200; y = int(i / 200)
        if (y >= 136 && $1 + $2 + $3 > 150 && !($1 > 200 && $2 < 60 && $3 > 200)) {
            if (!found || x < first) first = x; if (!found || x > last) last = x; found = 1 } }
        END { if (found) print "first=" x0 + first "; last=" x0 + last; else print "first=; last=" }')"
import -window root "$X11_OUT/x11-desktop-monitors-edge.png" 2>/dev/null
[ $standing -eq 0 ] && [ -n "$last" ] && [ "$first" -le 1240 ] && [ "$last" -lt 1280 ]
check "led towards the higher monitor, the cat waits at the first one's edge, all of it shown: columns ${first:-none}..${last:-none} (window at ${WIN_X},${WIN_Y})" $?

x11_press_escape
[ "$APP_STATUS" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS})" $?
x11_finish
