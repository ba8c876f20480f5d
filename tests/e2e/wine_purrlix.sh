#!/bin/sh
# wine_purrlix.sh - build/windows/purrlix.exe under Wine, in an X server and a
# window manager of its own, in a fresh Wine prefix.
#
# Run 1, the bare desktop: the window appears titled "purrlix", on top, cut to
# the cat by the colour key (the pointer goes through its corners, no magenta
# on the screen); the cat falls and the window settles on the floor of the work area;
# Esc ends the program with exit code 0 and a 24-byte tib.dat beside the exe.
# Each run starts from a saved grey cat (a random look may be magenta).
# Run 2, Wine's notepad spread across the screen below the start: the cat lands
# on notepad's top edge; a right click on the cat opens the menu and QUIT ends
# the program the same way.
# Run 3, after run 2's QUIT by click: a right click opens the menu again; the
# cat put to sleep from it, its window, moved away by another client (xdotool
# windowmove), is back under the cat within a second, each of three times.
#
# Every check is reported; the script fails at the end if any failed. The
# screenshots stay in build/e2e/. Everything started here is ended by its id.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$ROOT/build/windows/purrlix.exe
OUT=$ROOT/build/e2e
SCREEN_W=1280
SCREEN_H=800
WINDOW_SIZE=200
# The window's top once the cat stands: the standing line is 48 px above the
# ground, and the 64 px cell sits at the bottom of the 200 px window.
STAND_TO_WINDOW_TOP=184
NOTEPAD_TOP=420

if [ ! -f "$EXE" ]; then
    echo "FAIL - $EXE is missing (make windows)"
    exit 1
fi
. "$ROOT/tests/e2e/wine_lib.sh"
requireTools Xvfb openbox xdotool xwininfo xprop xev import od awk
findWine

mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/purrlix-wine.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
NOTEPAD_PID=""
XEV_PID=""
cleanup() {
    for p in $XEV_PID $APP_PID $NOTEPAD_PID; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $NOTEPAD_PID $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# ---- an X server of our own, with a window manager ----
startXvfb 71 120

mkdir -p "$WORK/app"
cp "$EXE" "$WORK/app/purrlix.exe"

openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
# The fresh prefix, made on this display: the wineserver it leaves running
# serves the program next, and a server started without a display would leave
# every window of the program without a driver.
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
hideWineTray

# ---- helpers (the rest are in wine_lib.sh) ----

# openMenu WINDOW: right-clicks the cat until its menu shows; sets MENU_PIXELS
# and attempt. The cat may walk or play between the look and the press: a
# press that missed it is tried again, up to three times.
openMenu() {
    menuWindow=$1
    MENU_PIXELS=0
    attempt=0
    while [ $attempt -lt 3 ] && [ "$MENU_PIXELS" -le 1000 ]; do
        attempt=$((attempt + 1))
        xdotool windowactivate --sync "$menuWindow" 2>/dev/null
        POINT=$(catPoint "$menuWindow") || continue
        # As a person clicks: the program reads the buttons every 30 ms.
        xdotool mousemove $POINT mousedown 3
        sleep 0.2
        xdotool mouseup 3
        sleep 0.3
        geometry "$menuWindow"
        set -- $(pixelCounts "$WX" "$WY" "$WW" "$WH")
        MENU_PIXELS=$3
    done
}

# pickMenuItem WINDOW ROW: a left click on that row of the open menu. The panel
# is 100 px wide, centred, its rows 10 px apart from 78 px down; an item
# answers 4 to 12 px into its row.
pickMenuItem() {
    geometry "$1"
    xdotool mousemove $((WX + WINDOW_SIZE / 2)) $((WY + 78 + $2 * 10 + 8)) 2>/dev/null
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
}

# The save's size and, after a slash, its hunger: the runs start from hunger 0,
# which grows every tick, so a save the program wrote holds more.
saveFileBytes() {
    if [ -f "$WORK/app/tib.dat" ]; then
        echo "$(wc -c <"$WORK/app/tib.dat" | tr -d ' ')/$(od -An -v -tu4 -j16 -N4 "$WORK/app/tib.dat" | tr -d ' ')"
    else
        echo none
    fi
}

startApp() {
    # A grey cat, fed and rested: a random look may be magenta, which the
    # colour-key checks would take for the key itself.
    printf '\200\200\200\377\000\200\000\377\000\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' \
        >"$WORK/app/tib.dat"
    (cd "$WORK/app" && exec "$WINE" ./purrlix.exe) >>"$WORK/purrlix.log" 2>&1 &
    APP_PID=$!
}

# ---- run 1: the bare desktop, ended by Esc ----
echo "# run 1: window, colour key, fall to the floor, Esc"
startApp
if W=$(findWindow '^purrlix$' 30); then
    pass "an X window titled \"purrlix\" appears"
    check "it is kept above other windows" sh -c "xprop -id $W _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    check "it has no task-bar entry" sh -c "xprop -id $W _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
    geometry "$W"
    check "it is ${WINDOW_SIZE} x ${WINDOW_SIZE} (${WW} x ${WH})" test "$WW" = $WINDOW_SIZE -a "$WH" = $WINDOW_SIZE

    FLOOR_TOP=$((SCREEN_H - STAND_TO_WINDOW_TOP))
    settle "$W" 20
    check "the cat falls and the window settles at top $FLOOR_TOP (settled: ${SETTLED_Y:-never})" \
        test "${SETTLED_Y:-x}" = "$FLOOR_TOP"

    # The window's top corners are always mask: with the X shape cut by the
    # colour key, the pointer there is over whatever lies below.
    geometry "$W"
    under=$(pointerOver $((WX + 3)) $((WY + 3)))
    check "its X shape is cut by the colour key (top-left corner: window $under)" ownWindowIsNot "$W" "$under"
    under=$(pointerOver $((WX + WW - 4)) $((WY + 3)))
    check "... top-right corner too (window $under)" ownWindowIsNot "$W" "$under"

    geometry "$W"
    import -window root "$OUT/wine_floor.png" 2>/dev/null
    set -- $(pixelCounts "$WX" "$WY" "$WW" "$WH")
    check "no magenta reaches the screen ($1 pixels)" test "$1" -eq 0
    check "the cat is drawn ($2 pixels)" test "$2" -gt 0

    xdotool windowactivate --sync "$W" 2>/dev/null
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    waitExit 10
    check "Esc ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
    bytes=$(saveFileBytes)
    check "a 24-byte tib.dat is written beside the exe (size/hunger $bytes)" test "${bytes%/*}" = 24 -a "${bytes#*/}" -gt 0
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

# ---- run 2: notepad below the start is ground; right click, QUIT ----
echo "# run 2: notepad as ground, right click, QUIT"
"$WINE" notepad >>"$WORK/notepad.log" 2>&1 &
NOTEPAD_PID=$!
if N=$(findWindow 'Notepad' 30); then
    # Across the whole width, so the cat's random start column is always above it.
    xdotool windowsize --sync "$N" $SCREEN_W 300 2>/dev/null
    xdotool windowmove --sync "$N" 0 $NOTEPAD_TOP 2>/dev/null
    sleep 0.5
    geometry "$N"
    NOTEPAD_CLIENT_TOP=$WY
    # GetWindowRect's top is the client top less the frame Wine reckons with,
    # which is less than 40 px.
    LOW=$((NOTEPAD_CLIENT_TOP - 40 - STAND_TO_WINDOW_TOP))
    HIGH=$((NOTEPAD_CLIENT_TOP - STAND_TO_WINDOW_TOP))
else
    fail "Wine's notepad opens"
fi

startApp
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    if [ -n "${NOTEPAD_CLIENT_TOP:-}" ]; then
        check "the cat lands on notepad: window top $LOW..$HIGH (settled: ${SETTLED_Y:-never})" \
            test "${SETTLED_Y:-0}" -ge $LOW -a "${SETTLED_Y:-0}" -le $HIGH
    fi

    openMenu "$W"
    import -window root "$OUT/wine_menu.png" 2>/dev/null
    check "a right click on the cat opens the menu ($MENU_PIXELS menu pixels, press $attempt)" \
        test "$MENU_PIXELS" -gt 1000
    # QUIT, the last of five rows.
    pickMenuItem "$W" 4
    waitExit 10
    check "QUIT ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
    bytes=$(saveFileBytes)
    check "a 24-byte tib.dat is written beside the exe (size/hunger $bytes)" test "${bytes%/*}" = 24 -a "${bytes#*/}" -gt 0
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

# ---- run 3: a sleeping cat's window moved away by someone else ----
echo "# run 3: the window moved away while the cat sleeps"
startApp
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    # Run 2 ended on a click whose release reached no window: the buttons
    # must come from this window's own messages for the menu to open now.
    openMenu "$W"
    check "after a QUIT by click, a right click opens the menu again ($MENU_PIXELS menu pixels, press $attempt)" \
        test "$MENU_PIXELS" -gt 1000
    # SLEEP, the third row: the cat lies down where it stands and stays.
    pickMenuItem "$W" 2
    xdotool mousemove $((SCREEN_W - 10)) 10
    settle "$W" 10
    geometry "$W"
    HOME_X=$WX
    HOME_Y=$WY
    # Away to the far side of the screen, and up.
    AWAY_X=$((HOME_X > SCREEN_W / 2 ? 40 : SCREEN_W - WINDOW_SIZE - 40))
    AWAY_Y=60
    move=1
    while [ $move -le 3 ]; do
        # A second client notes where the window goes, so a move too quick for
        # xwininfo to see is still seen to have happened.
        xev -id "$W" -event structure >"$WORK/moves" 2>/dev/null &
        XEV_PID=$!
        # A move to the same spot within half a second of the put-back is read
        # as a window manager insisting, which the program then lets be: a
        # person's next move comes later than that.
        sleep 0.8
        xdotool windowmove "$W" "$AWAY_X" "$AWAY_Y"
        back=""
        i=0
        while [ $i -lt 10 ]; do
            sleep 0.1
            i=$((i + 1))
            geometry "$W"
            if [ "$WX" = "$HOME_X" ] && [ "$WY" = "$HOME_Y" ]; then
                back=$((i * 100))
                break
            fi
        done
        kill "$XEV_PID" 2>/dev/null
        wait "$XEV_PID" 2>/dev/null
        XEV_PID=""
        # The window manager's frame may stand between the window and the
        # root: the place is seen either in root or in frame coordinates.
        away=$(grep -c "($AWAY_X,$AWAY_Y)\|($((AWAY_X - HOME_X)),$((AWAY_Y - HOME_Y)))" "$WORK/moves")
        check "move $move: the window went to $AWAY_X,$AWAY_Y ($away move events there)" test "$away" -gt 0
        check "move $move: it is back at $HOME_X,$HOME_Y within a second (${back:-not} ms; now $WX,$WY)" \
            test -n "$back"
        move=$((move + 1))
    done
    import -window root "$OUT/wine_moved.png" 2>/dev/null

    xdotool windowactivate --sync "$W" 2>/dev/null
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    waitExit 10
    check "Esc ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

echo "screenshots: $OUT/wine_floor.png $OUT/wine_menu.png $OUT/wine_moved.png"
if [ $FAILURES -ne 0 ]; then
    echo "wine_purrlix: $FAILURES check(s) failed"
    exit 1
fi
echo "wine_purrlix: all passed"
