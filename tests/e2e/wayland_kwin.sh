#!/bin/sh
# wayland_kwin.sh - the cat in a Wayland session, through Xwayland: a headless
# KWin (kwin_wayland --virtual --xwayland) with a grey desktop picture, the
# real program started on KWin's Xwayland, and screenshots of the workspace
# from KWin's ScreenShot2 call while the cat falls and then walks after the
# pointer. Every screenshot must show the cat alone, at most one 64 px cell of
# pixels other than the grey: no earlier pictures of it left behind, no key
# colour (magenta) and no dark box where its window is.
#
# KWin runs inside its own session bus. The packaged kwin_wayland carries a
# file capability that a container refuses: a plain copy of it is run.
X11_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${WAYLAND_KWIN_BUS:-}" ]; then
    if ! command -v dbus-run-session >/dev/null 2>&1; then
        echo "FAIL - dbus-run-session is not installed (make deps)"
        exit 1
    fi
    WAYLAND_KWIN_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
. "$X11_ROOT/tests/e2e/x11_lib.sh"

for tool in kwin_wayland Xwayland xdotool pgrep cc /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL - $tool is not installed (make deps)"
        exit 1
    fi
done
if ! /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null; then
    echo "FAIL - python3-gi is not installed (make deps)"
    exit 1
fi
if [ ! -x "$X11_PROGRAM" ]; then
    echo "FAIL - $X11_PROGRAM is missing (make linux)"
    exit 1
fi
trap x11_cleanup EXIT
mkdir -p "$X11_OUT"
X11_WORK=$(mktemp -d /tmp/purrlix-kwin.XXXXXX)
cc -O2 -o "$X11_WORK/desktop_window" "$X11_ROOT/tests/e2e/desktop_window.c" -lX11 || exit 1

XDG_RUNTIME_DIR=$X11_WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No permission asked for screenshots; no session of a user's own.
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
export XDG_RUNTIME_DIR KWIN_SCREENSHOT_NO_PERMISSION_CHECKS KWIN_WAYLAND_NO_PERMISSION_CHECKS
unset DISPLAY WAYLAND_DISPLAY
cp "$(command -v kwin_wayland)" "$X11_WORK/kwin_wayland"
"$X11_WORK/kwin_wayland" --virtual --xwayland --width 1280 --height 800 --socket purrlix-e2e \
    >"$X11_WORK/kwin.txt" 2>&1 &
KWIN_PID=$!
EXTRA_PIDS=$KWIN_PID
# KWin starts its Xwayland on the first free display number.
XWAYLAND_PID=""
i=0
while [ -z "$XWAYLAND_PID" ] && [ $i -lt 200 ] && kill -0 "$KWIN_PID" 2>/dev/null; do
    sleep 0.05
    XWAYLAND_PID=$(pgrep -P "$KWIN_PID" -x Xwayland | head -n 1)
    i=$((i + 1))
done
if [ -z "$XWAYLAND_PID" ]; then
    echo "skipped: kwin_wayland did not start an Xwayland here; its last words:"
    tail -n 5 "$X11_WORK/kwin.txt"
    exit 0
fi
DISPLAY=$(tr '\0' '\n' <"/proc/$XWAYLAND_PID/cmdline" | grep -m 1 '^:[0-9]*$')
export DISPLAY
i=0
while ! xdotool getmouselocation >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

"$X11_WORK/desktop_window" &
EXTRA_PIDS="$! $EXTRA_PIDS"
# The pointer parked at the top left, away from where the cat lands.
xdotool mousemove 20 20
sleep 1
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears on KWin's Xwayland" $?

SHOTS=$X11_WORK/shots.txt
rm -f "$X11_OUT/wayland_kwin_failed.bgra"
/usr/bin/python3 "$X11_ROOT/tests/e2e/kwin_shots.py" 9 "$X11_OUT/wayland_kwin_failed.bgra" >"$SHOTS" &
SHOOTER=$!
# Fallen by now; the pointer moved to one side of the floor, then the other,
# draws the cat walking (or running) after it.
sleep 3
xdotool mousemove 150 780
sleep 3
xdotool mousemove 1130 780
wait "$SHOOTER"

# shot T LEFT TOP WIDTH HEIGHT KEYED
awk '$1 == "shot" && ($5 > 64 || $6 > 64) {n++} END {exit n > 0}' "$SHOTS"
check "no screenshot shows more than the cat: no trail of earlier pictures, no dark box" $?
awk '$1 == "shot" && $7 > 0 {n++} END {exit n > 0}' "$SHOTS"
check "no screenshot shows the key colour" $?
awk '$1 == "shot" && $2 >= 1 && $5 == 0 {n++} $1 == "shot" {all++} END {exit n > 0 || all < 10}' "$SHOTS"
check "the cat is seen in every screenshot after the first second, and ten or more were taken" $?
# Walked 200 px or more in all, to either side.
awk '$1 == "shot" && $2 >= 1 && $5 > 0 {if (seen) travel += ($3 > x ? $3 - x : x - $3); x = $3; seen = 1}
     END {exit !(travel >= 200)}' "$SHOTS"
check "the cat walks along the floor" $?
if [ "$X11_FAILED" -ne 0 ]; then
    echo "  screenshots (seconds, box around what is not the grey, key-coloured pixels):"
    sed 's/^/    /' "$SHOTS"
    [ -f "$X11_OUT/wayland_kwin_failed.bgra" ] && echo "  first failing one: $X11_OUT/wayland_kwin_failed.bgra (1280x800 BGRA)"
fi
x11_finish
