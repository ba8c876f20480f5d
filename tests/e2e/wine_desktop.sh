#!/bin/sh
# wine_desktop.sh - build/windows/purrlix.exe under Wine on the desktop's
# terms: its scale and the top of the screen. In an X server and a window
# manager of its own, in a fresh Wine prefix.
#
# Run 1, PURRLIX_SCALE=2 at Wine's 96 dpi: a 400 x 400 window whose top settles
# where the floor of the work area in program pixels says (800 - 2 x 184); a
# right click on the cat opens the menu, four times the menu's pixels at scale
# 1; SLEEP, picked where the scaled menu shows it, puts the cat to sleep; the
# screenshot then shows exact 2 x 2 blocks, no magenta, and the corners cut by
# the colour key; QUIT, picked the same way, ends the program.
# Run 2, Wine's dots per inch set to 192 (the LogPixels setting): a 400 x 400
# window without PURRLIX_SCALE, on the same floor; with PURRLIX_SCALE=1, 200 x
# 200; with PURRLIX_SCALE=7, 400 x 400 again and one line said about it.
# Run 3, at 96 dpi: the menu opened on the floor, then with the cat carried up
# and dropped onto Wine's notepad near the top of the screen, most of its
# window above the screen: the whole menu shows on the screen (as many menu
# pixels as on the floor), and when the menu closes (the pointer leaves) the
# window's top goes back to where the cat stands.
#
# What Wine cannot show here is left to the tests on the scripted desktop:
# Wine 8 reports the X screen as the work area whatever the window manager's
# struts make of _NET_WORKAREA, SPI_SETWORKAREA from another process changes
# nothing this program sees, and Xvfb offers one monitor.
#
# Every check is reported; the script fails at the end if any failed. The
# screenshots stay in build/e2e/. Everything started here is ended by its id.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$ROOT/build/windows/purrlix.exe
OUT=$ROOT/build/e2e
SCREEN_W=1280
SCREEN_H=800
# The window in program pixels, and the window's top once the cat stands: the
# standing line is 48 px above the ground, the 64 px cell at the window's bottom.
WINDOW_SIZE=200
STAND_TO_WINDOW_TOP=184
NOTEPAD_TOP=110
# The menu: 100 px wide, centred, its rows 10 px apart from 78 px down; an item
# answers 4 to 12 px into its row (program px).
MENU_FIRST_ROW=78
MENU_ROW=10
SLEEP_ROW=2
QUIT_ROW=4

if [ ! -f "$EXE" ]; then
    echo "FAIL - $EXE is missing (make windows)"
    exit 1
fi
. "$ROOT/tests/e2e/wine_lib.sh"
requireTools Xvfb openbox xdotool xwininfo import od awk
findWine

mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/purrlix-wine-desktop.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64
# The program's own lines (OutputDebugString) and nothing else of Wine's.
export WINEDEBUG=-all,+debugstr
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
NOTEPAD_PID=""
cleanup() {
    for p in $APP_PID $NOTEPAD_PID; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $NOTEPAD_PID $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# ---- an X server of our own, with a window manager ----
startXvfb 121 170

mkdir -p "$WORK/app"
cp "$EXE" "$WORK/app/purrlix.exe"

openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
# The fresh prefix, made on this display (see wine_purrlix.sh).
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
hideWineTray

# ---- helpers (the rest are in wine_lib.sh) ----

# setDpi DPI: Wine's dots per inch for the programs started from now on.
setDpi() {
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >>"$WORK/reg.log" 2>&1
}

# settlePlace WINDOW SECONDS: as settle, for both coordinates.
settlePlace() {
    last=""
    still=0
    i=0
    while [ $i -lt $(($2 * 5)) ]; do
        geometry "$1" || return 1
        if [ "$WX,$WY" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last="$WX,$WY"
        [ $still -lt 5 ] || return 0
        i=$((i + 1))
        sleep 0.2
    done
    return 1
}

# blockFaults WINDOW SCALE: screenshots the window (wholly on the screen) and
# prints "faults drawn": the pixels that differ from the top-left pixel of
# their SCALE x SCALE block, counted from the window's corner, and the pixels
# drawn (not the white root). The picture is saved as $OUT/wine_scale.png.
blockFaults() {
    geometry "$1"
    import -window root -crop "${WW}x${WH}+${WX}+${WY}" "$OUT/wine_scale.png" 2>/dev/null
    import -window root -crop "${WW}x${WH}+${WX}+${WY}" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk -v width="$WW" -v s="$2" '{
            i = NR - 1; x = i % width; y = int(i / width); c = $1 "," $2 "," $3
            colour[x, y] = c
            if (c != colour[x - x % s, y - y % s]) faults++
            if (c != "255,255,255") drawn++ }
            END { print faults + 0, drawn + 0 }'
}

# openMenu WINDOW SCALE: right-clicks the cat until its menu shows; sets
# MENU_PIXELS (the menu's grey on the whole screen) and attempt.
openMenu() {
    MENU_PIXELS=0
    attempt=0
    while [ $attempt -lt 3 ] && [ "$MENU_PIXELS" -le 1000 ]; do
        attempt=$((attempt + 1))
        xdotool windowactivate --sync "$1" 2>/dev/null
        POINT=$(catPoint "$1" "$2") || continue
        # As a person clicks: the program reads the buttons every 30 ms.
        xdotool mousemove $POINT mousedown 3
        sleep 0.2
        xdotool mouseup 3
        sleep 0.3
        # Beside the menu, still inside the window (the menu closes when the
        # pointer leaves it): no item is lit when the menu's pixels are counted.
        geometry "$1"
        xdotool mousemove $((WX + 10 * $2)) $((WY + 100 * $2))
        sleep 0.3
        set -- "$1" "$2" $(pixelCounts 0 0 $SCREEN_W $SCREEN_H)
        MENU_PIXELS=$5
        set -- "$1" "$2"
    done
}

# pickMenuItem WINDOW SCALE ROW: a left click on that row of the open menu,
# where the window shows it at that scale.
pickMenuItem() {
    geometry "$1"
    xdotool mousemove $((WX + WINDOW_SIZE * $2 / 2)) $((WY + (MENU_FIRST_ROW + $3 * MENU_ROW + 8) * $2)) 2>/dev/null
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
}

# pressEscape WINDOW: Esc as a person presses it, the window active. Only at
# the end of the script: the program is gone before the key comes up, and Wine
# then holds Esc down for the next program, which leaves at its first frame.
pressEscape() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
}

# quitByMenu WINDOW SCALE: QUIT from the menu; waits for the program to end.
quitByMenu() {
    openMenu "$1" "$2"
    pickMenuItem "$1" "$2" $QUIT_ROW
    waitExit 10
}

# startApp [SCALE-SETTING]: the program, with PURRLIX_SCALE set when given;
# its output (Wine's and the program's lines) to $WORK/purrlix.log, afresh.
startApp() {
    if [ $# -gt 0 ]; then
        (cd "$WORK/app" && PURRLIX_SCALE=$1 exec "$WINE" ./purrlix.exe) >"$WORK/purrlix.log" 2>&1 &
    else
        (cd "$WORK/app" && exec "$WINE" ./purrlix.exe) >"$WORK/purrlix.log" 2>&1 &
    fi
    APP_PID=$!
}

# dragCatTo WINDOW X Y: takes the cat with the left button and carries it, as
# slowly as a person, until the pointer is at X, Y; lets go once it is still,
# so the cat drops rather than being thrown.
dragCatTo() {
    # The program hears the buttons only while its window is the active one.
    xdotool windowactivate --sync "$1" 2>/dev/null
    POINT=$(catPoint "$1" 1) || return 1
    set -- "$1" "$2" "$3" $POINT
    xdotool mousemove "$4" "$5" mousedown 1
    sleep 0.3
    step=1
    while [ $step -le 20 ]; do
        xdotool mousemove $(($4 + ($2 - $4) * step / 20)) $(($5 + ($3 - $5) * step / 20))
        sleep 0.1
        step=$((step + 1))
    done
    sleep 0.6
    xdotool mouseup 1
}

# The floor: the work area's bottom in program pixels, less the standing
# line's distance to the window's top, back in the desktop's pixels.
floorTop() { echo $(((SCREEN_H / $1 - STAND_TO_WINDOW_TOP) * $1)); }

# ---- run 1: PURRLIX_SCALE=2 ----
echo "# run 1: PURRLIX_SCALE=2 at 96 dpi"
setDpi 96
startApp 2
if W=$(findWindow '^purrlix$' 30); then
    geometry "$W"
    check "the window is 400 x 400 ($WW x $WH)" test "$WW" = 400 -a "$WH" = 400
    settle "$W" 20
    check "the cat falls and the window settles at top $(floorTop 2) (settled: ${SETTLED_Y:-never})" \
        test "${SETTLED_Y:-x}" = "$(floorTop 2)"

    openMenu "$W" 2
    import -window root "$OUT/wine_scale_menu.png" 2>/dev/null
    check "a right click on the cat opens the menu ($MENU_PIXELS menu pixels, press $attempt)" \
        test "$MENU_PIXELS" -gt 1000
    # The menu's text too is drawn in whole blocks.
    set -- $(blockFaults "$W" 2)
    check "the open menu shows exact 2 x 2 blocks ($1 pixels off their block)" test "$1" -eq 0
    pickMenuItem "$W" 2 $SLEEP_ROW
    # Away from the cat, which sleeps where it stands.
    xdotool mousemove $((SCREEN_W - 10)) 10
    sleep 0.5
    check "SLEEP, picked where the scaled menu shows it, closes the menu" \
        test "$(pixelCounts 0 0 $SCREEN_W $SCREEN_H | awk '{print $3}')" -lt 100
    settlePlace "$W" 10
    geometry "$W"
    before="$WX,$WY"
    set -- $(blockFaults "$W" 2)
    geometry "$W"
    if [ "$WX,$WY" = "$before" ]; then
        check "the screenshot shows exact 2 x 2 blocks ($1 pixels off their block)" test "$1" -eq 0
        check "... of a drawn cat ($2 pixels)" test "$2" -gt 400
    else
        fail "the window stood still for its screenshot ($before, then $WX,$WY)"
    fi
    set -- $(pixelCounts "$WX" "$WY" "$WW" "$WH")
    check "no magenta reaches the screen ($1 pixels)" test "$1" -eq 0
    # The window's top corners are mask: the pointer goes through them, at the
    # block's inner corner as at the window's.
    for corner in "$((WX + 1)) $((WY + 1))" "$((WX + 5)) $((WY + 5))" "$((WX + WW - 2)) $((WY + 1))"; do
        under=$(pointerOver $corner)
        check "the colour key cuts the scaled window at $corner (window $under)" sh -c "! { [ '$under' = '$W' ] || [ '$under' = '$(frameOf "$W")' ]; }"
    done
    POINT=$(catPoint "$W" 2)
    check "the pointer on the cat's drawn pixels is over the window (${POINT:-none found})" test -n "$POINT"

    quitByMenu "$W" 2
    check "QUIT, picked where the scaled menu shows it, ends the program (${APP_RC:-still running})" \
        test "${APP_RC:-x}" = 0
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

# ---- run 2: 192 dpi ----
echo "# run 2: Wine at 192 dpi"
setDpi 192
for setting in none 1 7; do
    case $setting in
    none) startApp; size=400; what="no PURRLIX_SCALE" ;;
    1) startApp 1; size=200; what="PURRLIX_SCALE=1" ;;
    7) startApp 7; size=400; what="PURRLIX_SCALE=7" ;;
    esac
    if W=$(findWindow '^purrlix$' 30); then
        geometry "$W"
        check "192 dpi, $what: the window is $size x $size ($WW x $WH)" test "$WW" = $size -a "$WH" = $size
        scale=$((size / WINDOW_SIZE))
        settle "$W" 20
        check "... it settles at top $(floorTop $scale) (settled: ${SETTLED_Y:-never})" \
            test "${SETTLED_Y:-x}" = "$(floorTop $scale)"
        quitByMenu "$W" $scale
        check "... QUIT ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
        said=$(grep -c 'PURRLIX_SCALE' "$WORK/purrlix.log")
        if [ "$setting" = 7 ]; then
            check "... the setting refused is said once ($said lines)" test "$said" -eq 1
        else
            check "... nothing is said about the setting ($said lines)" test "$said" -eq 0
        fi
    else
        fail "192 dpi, $what: an X window titled \"purrlix\" appears"
        waitExit 0
    fi
done

# ---- run 3: the menu at the top of the screen ----
echo "# run 3: the menu with the cat high on the screen"
setDpi 96
startApp
FLOOR_MENU_PIXELS=""
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    openMenu "$W" 1
    FLOOR_MENU_PIXELS=$MENU_PIXELS
    check "on the floor, a right click opens the menu ($MENU_PIXELS menu pixels)" test "$MENU_PIXELS" -gt 1000
    pickMenuItem "$W" 1 $QUIT_ROW
    waitExit 10
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

"$WINE" notepad >>"$WORK/notepad.log" 2>&1 &
NOTEPAD_PID=$!
if N=$(findWindow 'Notepad' 30); then
    # Across the whole width, so the cat's random start column is above it.
    xdotool windowsize --sync "$N" $SCREEN_W 300 2>/dev/null
    xdotool windowmove --sync "$N" 0 $NOTEPAD_TOP 2>/dev/null
    sleep 0.5
    startApp
    if W=$(findWindow '^purrlix$' 30); then
        settle "$W" 20
        # Up above notepad, its feet over notepad's top edge: it drops onto it.
        geometry "$W"
        dragCatTo "$W" $((WX + WINDOW_SIZE / 2)) 2
        settle "$W" 20
        check "the cat stands on notepad with its window's top above the screen (settled: ${SETTLED_Y:-never})" \
            test "${SETTLED_Y:-0}" -lt 0
        geometry "$W"
        STAND="$WX,$WY"
        openMenu "$W" 1
        import -window root "$OUT/wine_menu_top.png" 2>/dev/null
        check "the whole menu shows on the screen ($MENU_PIXELS menu pixels; on the floor ${FLOOR_MENU_PIXELS:-none})" \
            test "$MENU_PIXELS" -gt 1000 -a "$MENU_PIXELS" = "${FLOOR_MENU_PIXELS:-x}"
        geometry "$W"
        OPEN="$WX,$WY"
        # The pointer leaves the window, which closes the menu; far along the
        # top of the screen, so that the cat, awake, stays on notepad.
        xdotool mousemove $((WX > SCREEN_W / 2 ? 5 : SCREEN_W - 5)) 0
        sleep 0.5
        geometry "$W"
        check "the menu closed, the window's top is back where the cat stands (${STAND#*,}; open at ${OPEN#*,}, now $WY)" \
            test "$WY" = "${STAND#*,}" -a "${OPEN#*,}" != "${STAND#*,}"
        pressEscape "$W"
        waitExit 10
        check "Esc ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
    else
        fail "an X window titled \"purrlix\" appears"
        waitExit 0
    fi
else
    fail "Wine's notepad opens"
fi

echo "screenshots: $OUT/wine_scale.png $OUT/wine_scale_menu.png $OUT/wine_menu_top.png"
if [ $FAILURES -ne 0 ]; then
    echo "wine_desktop: $FAILURES check(s) failed"
    exit 1
fi
echo "wine_desktop: all passed"
