#!/bin/sh
# wine_ground.sh - build/windows/purrlix.exe under Wine, standing on Wine's
# notepad while windows a user does not stand on come and go around it. In an
# X server and a window manager of its own, in a fresh Wine prefix; the other
# windows are tests/e2e/ground_win.c, cross-built here.
#
# Notepad spans the screen's width 400 px down, so the cat's random start
# column is above it. The cat falls onto it; then, while it stands there:
#   - a minimised window whose place was above notepad, and a click-through
#     overlay over the whole screen, clear (constant alpha 0), in front of
#     notepad and below the cat's window: the cat stays on notepad;
#   - a second such overlay, drawn with per-pixel alpha: the cat stays;
#   - a small topmost window just below the cat's window in the stacking
#     order, above the cat's column: the cat stays on notepad.
# Then, the small window closed, a new cat falls from the top past the others:
# it lands on notepad.
# Standing is the window's top as the first fall left it, which is where
# notepad's window rectangle says; seen every 0.2 s.
#
# Under Wine 8, DWM answers nothing (DwmGetWindowAttribute: not implemented),
# so the window rectangles come from GetWindowRect; Wine counts borders of its
# own there, and notepad's rectangle began 3 px above the frame openbox draws
# (377 against 380) when this was written. A minimised window sits at -32000,
# -32000 whether or not the program looks at its style.
#
# Every check is reported; the script fails at the end if any failed.
# Everything started here is ended by its id.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$ROOT/build/windows/purrlix.exe
SCREEN_W=1280
SCREEN_H=800
WINDOW_SIZE=200
# The window's top once the cat stands: the standing line is 48 px above the
# ground, the 64 px cell at the window's bottom.
STAND_TO_WINDOW_TOP=184
FLOOR_TOP=$((SCREEN_H - STAND_TO_WINDOW_TOP))
NOTEPAD_TOP=400
MINGW_CC=x86_64-w64-mingw32-gcc

if [ ! -f "$EXE" ]; then
    echo "FAIL - $EXE is missing (make windows)"
    exit 1
fi
. "$ROOT/tests/e2e/wine_lib.sh"
requireTools Xvfb openbox xdotool xwininfo "$MINGW_CC"
findWine

WORK=$(mktemp -d /tmp/purrlix-wine-ground.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
NOTEPAD_PID=""
OTHER_PIDS=""
cleanup() {
    for p in $APP_PID $NOTEPAD_PID $OTHER_PIDS; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $NOTEPAD_PID $OTHER_PIDS $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

mkdir -p "$WORK/app"
cp "$EXE" "$WORK/app/purrlix.exe"
if ! "$MINGW_CC" -O2 -o "$WORK/app/ground_win.exe" "$ROOT/tests/e2e/ground_win.c" -lgdi32; then
    echo "FAIL - tests/e2e/ground_win.c does not build"
    exit 1
fi

startXvfb 171 220
openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
# The fresh prefix, made on this display (see wine_purrlix.sh).
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
hideWineTray

# startApp: the program, its output to $WORK/purrlix.log.
startApp() {
    (cd "$WORK/app" && exec "$WINE" ./purrlix.exe) >>"$WORK/purrlix.log" 2>&1 &
    APP_PID=$!
}

# open MODE ARGUMENT...: one of ground_win's windows; waits until Wine has
# shown it (its X window appears, the minimised one as an icon or not at all).
open() {
    (cd "$WORK/app" && exec "$WINE" ./ground_win.exe "$@") >>"$WORK/ground_win.log" 2>&1 &
    OTHER_PIDS="$OTHER_PIDS $!"
    LAST_OTHER=$!
    findWindow "^ground test $1\$" 10 >/dev/null
    sleep 1
}

# stays WINDOW TOP SECONDS: the window's top seen every 0.2 s for that long;
# sets SEEN to the tops seen (each once) and succeeds when TOP was the only one.
stays() {
    SEEN=""
    i=0
    while [ $i -lt $(($3 * 5)) ]; do
        geometry "$1" || { SEEN="$SEEN gone"; return 1; }
        case " $SEEN " in *" $WY "*) ;; *) SEEN="$SEEN $WY" ;; esac
        i=$((i + 1))
        sleep 0.2
    done
    SEEN=${SEEN# }
    [ "$SEEN" = "$2" ]
}

# Far from where any cat stands, so it does not chase the pointer off notepad.
xdotool mousemove $((SCREEN_W - 5)) 5

"$WINE" notepad >>"$WORK/notepad.log" 2>&1 &
NOTEPAD_PID=$!
if ! N=$(findWindow 'Notepad' 30); then
    fail "Wine's notepad opens"
    exit 1
fi
xdotool windowsize --sync "$N" $SCREEN_W 300 2>/dev/null
xdotool windowmove --sync "$N" 0 $NOTEPAD_TOP 2>/dev/null
sleep 0.5

echo "# the cat on notepad, windows coming around it"
startApp
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    STAND=${SETTLED_Y:-}
    # Where Wine has notepad's window rectangle: DWM gives no frame bounds
    # here, so the cat stands on that rectangle's top.
    NOTEPAD_RECT_TOP=$(cd "$WORK/app" && "$WINE" ./ground_win.exe top "Untitled - Notepad" 2>/dev/null | tr -d '\r')
    check "the cat lands on notepad's top as Wine reports it, ${NOTEPAD_RECT_TOP:-unknown} (settled: ${STAND:-never}; the floor would be $FLOOR_TOP)" \
        test -n "$STAND" -a -n "$NOTEPAD_RECT_TOP" -a "${STAND:-x}" = "$((${NOTEPAD_RECT_TOP:-0} - STAND_TO_WINDOW_TOP))"
    [ -n "$STAND" ] || STAND=none

    open minimised 0 150 $SCREEN_W 150
    open overlay alpha
    stays "$W" "$STAND" 3
    check "a minimised window and a clear click-through overlay in front of notepad: it stays (tops seen: $SEEN)" \
        test "$SEEN" = "$STAND"

    open overlay pixels
    stays "$W" "$STAND" 3
    check "an overlay drawn with per-pixel alpha as well: it stays (tops seen: $SEEN)" test "$SEEN" = "$STAND"

    geometry "$W"
    # A small window above the cat's column (wherever in its window the cat
    # stands), its bottom well above the cat.
    open topmost "$WX" 20 $WINDOW_SIZE 60
    stays "$W" "$STAND" 3
    check "a small topmost window above its column, below its window: it stays (tops seen: $SEEN)" \
        test "$SEEN" = "$STAND"
    kill "$LAST_OTHER" 2>/dev/null

    # A new cat, falling past the minimised window and the overlays.
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    startApp
    if W=$(findWindow '^purrlix$' 30); then
        settle "$W" 20
        check "a new cat falls past the minimised window and the overlay onto notepad (settled: ${SETTLED_Y:-never})" \
            test "${SETTLED_Y:-x}" = "$STAND"
    else
        fail "the program starts a second time"
    fi
else
    fail "an X window titled \"purrlix\" appears"
fi

if [ $FAILURES -ne 0 ]; then
    echo "wine_ground: $FAILURES check(s) failed"
    exit 1
fi
echo "wine_ground: all passed"
