#!/bin/sh
# x11_desktop_scale.sh - a desktop at 192 dots per inch (Xft.dpi: 192 merged
# into the resource database): the program shows its 200 x 200 frame as a
# 400 x 400 window, each pixel a crisp 2 x 2 block, the shape cut along the
# blocks (no colour key on the screen), and the cat stands on the floor:
# window top 800 - 2 * 184. A PURRLIX_SCALE that is no scale is said on stderr
# and ignored; PURRLIX_SCALE=1 overrides the desktop's dots per inch, also
# when they change while the program runs. Without it, Xft.dpi merged while
# the program runs is taken at once: from 96 to 192 the window grows to
# 400 x 400, drawn in 2 x 2 blocks, and the cat stands on the floor again.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

x11_start_desktop
if ! command -v xrdb >/dev/null 2>&1; then
    echo "FAIL - xrdb is not installed (make deps)"
    exit 1
fi
printf 'Xft.dpi:\t192\n' | xrdb -merge
xrdb -query | grep -q '^Xft.dpi:[[:space:]]*192$'
check "the resource database says Xft.dpi: 192" $?

x11_start_app
[ -n "$APP_WINDOW" ]
check "the program's window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
x11_geometry "$APP_WINDOW"
[ "$WIN_W" = 400 ] && [ "$WIN_H" = 400 ]
check "at 192 dpi the window is 400 x 400 (${WIN_W} x ${WIN_H})" $?
x11_wait_top 10 $((800 - 2 * X11_STAND_TO_WINDOW_TOP))
check "the cat stands on the floor: window top $((800 - 2 * X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?

# The window's square on the screen, read while it stands still: every pixel
# equals the others of its 2 x 2 block, some are the cat's, none the colour key.
# The key as shown is what 16 bits a pixel make of magenta: a colour that
# close to it would be the key in the frame, so no cat can wear it, while a
# random cat may well have purple eyes (239, 0, 231 was seen).
x11_wait_still 5
x11_geometry "$APP_WINDOW"
import -window root -crop "400x400+${WIN_X}+${WIN_Y}" +repage "$X11_OUT/x11-desktop-scale2.png" 2>/dev/null
result=$(x11_pixels "$WIN_X" "$WIN_Y" 400 400 | awk '
    { i = NR - 1; x = i % 400; y = int(i / 400); p[x, y] = $0
      if ($1 + $2 + $3 > 150) bright++
      if ($1 >= 248 && $2 <= 3 && $3 >= 248) key++ }
    END { for (y = 0; y < 400; y += 2) for (x = 0; x < 400; x += 2)
              if (p[x, y] != p[x + 1, y] || p[x, y] != p[x, y + 1] || p[x, y] != p[x + 1, y + 1]) broken++
          print (broken + 0) " " (bright + 0) " " (key + 0) }')
set -- $result
[ "$1" = 0 ] && [ "$2" -gt 40 ]
check "the cat is drawn in crisp 2 x 2 blocks ($1 blocks not whole, $2 bright pixels)" $?
[ "$3" = 0 ]
check "no magenta pixel is on the screen ($3)" $?

# The shape follows the blocks: its extents are whole blocks, and less than the square.
extents=$(xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {print $4}')
echo "$extents" | awk -F'[x+]' '{ exit !($1 > 0 && $1 < 400 && $1 % 2 == 0 && $2 % 2 == 0 && $3 % 2 == 0 && $4 % 2 == 0) }'
check "the shape is cut along the 2 x 2 blocks (extents ${extents})" $?
x11_press_escape
[ "$APP_STATUS" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS})" $?

# PURRLIX_SCALE: a value that is no scale is said once and ignored (192 dpi
# still counts); 1 is taken over the desktop's dots per inch.
PURRLIX_SCALE=seven x11_start_app
x11_geometry "$APP_WINDOW"
lines=$(grep -c 'PURRLIX_SCALE' "$APP_DIR/stderr.txt")
[ "$WIN_W" = 400 ] && [ "$lines" = 1 ]
check "PURRLIX_SCALE=seven is said once on stderr ($lines) and ignored (window ${WIN_W} x ${WIN_H})" $?
x11_press_escape
PURRLIX_SCALE=1 x11_start_app
x11_geometry "$APP_WINDOW"
[ "$WIN_W" = 200 ] && [ "$WIN_H" = 200 ]
check "PURRLIX_SCALE=1 makes the window 200 x 200 at 192 dpi (${WIN_W} x ${WIN_H})" $?
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
check "and the cat stands on the floor: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?
# The dots per inch change while it runs: PURRLIX_SCALE still counts.
printf 'Xft.dpi:\t288\n' | xrdb -merge
sleep 1
x11_geometry "$APP_WINDOW"
[ "$WIN_W" = 200 ] && [ "$WIN_H" = 200 ]
check "Xft.dpi: 288 merged while PURRLIX_SCALE=1 runs leaves the window 200 x 200 (${WIN_W} x ${WIN_H})" $?
x11_press_escape

# Without PURRLIX_SCALE the scale is taken again when Xft.dpi changes: the
# window grows to 400 x 400 and the cat settles on the floor at that scale.
printf 'Xft.dpi:\t96\n' | xrdb -merge
x11_start_app
x11_geometry "$APP_WINDOW"
[ "$WIN_W" = 200 ] && [ "$WIN_H" = 200 ]
check "at 96 dpi the window is 200 x 200 (${WIN_W} x ${WIN_H})" $?
x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
check "and the cat stands on the floor: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?
printf 'Xft.dpi:\t192\n' | xrdb -merge
i=0
while [ $i -lt 50 ]; do
    x11_geometry "$APP_WINDOW"
    [ "$WIN_W" = 400 ] && [ "$WIN_H" = 400 ] && break
    sleep 0.1
    i=$((i + 1))
done
[ "$WIN_W" = 400 ] && [ "$WIN_H" = 400 ]
check "Xft.dpi: 192 merged while it runs makes the window 400 x 400 (${WIN_W} x ${WIN_H})" $?
x11_wait_top 10 $((800 - 2 * X11_STAND_TO_WINDOW_TOP))
check "and the cat settles on the floor: window top $((800 - 2 * X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?
x11_wait_still 5
x11_geometry "$APP_WINDOW"
result=$(x11_pixels "$WIN_X" "$WIN_Y" 400 400 | awk '
    { i = NR - 1; x = i % 400; y = int(i / 400); p[x, y] = $0
      if ($1 + $2 + $3 > 150) bright++
      if ($1 >= 248 && $2 <= 3 && $3 >= 248) key++ }
    END { for (y = 0; y < 400; y += 2) for (x = 0; x < 400; x += 2)
              if (p[x, y] != p[x + 1, y] || p[x, y] != p[x, y + 1] || p[x, y] != p[x + 1, y + 1]) broken++
          print (broken + 0) " " (bright + 0) " " (key + 0) }')
set -- $result
[ "$1" = 0 ] && [ "$2" -gt 40 ] && [ "$3" = 0 ]
check "it is drawn in crisp 2 x 2 blocks with no magenta ($1 blocks not whole, $2 bright, $3 magenta pixels)" $?
x11_press_escape
[ "$APP_STATUS" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS})" $?
x11_finish
