#!/bin/sh
# wine_tray.sh - build/windows/purrlix.exe's good manners under Wine, in an X
# server and a window manager of its own, in a fresh Wine prefix.
#
# The notification-area icon: with no X system tray, Wine's explorer shows
# the icons in a window of its own, "Wine System Tray"; the program's icon
# appears there. A right click on it opens the icon's menu; "Start with
# Windows" writes the Run value (HKCU\...\CurrentVersion\Run, "purrlix") with
# the program's full path in quotes, and removes it the next time. A double
# click on the icon calls the cat: it drops from the top of the screen above
# the cursor.
#
# Full screen: a maximised window with a title bar (tests/e2e/fullscreen_win.c,
# cross-built here) leaves the cat's window shown; a borderless window the size
# of the screen in the foreground hides it, and when that window closes the
# cat's window is shown again where it was.
#
# A click while the cat carries the cursor lands on the cat (on the small
# click spot that follows the cursor), not on whatever lies below, and frees
# the cursor.
#
# "Quit" from the icon's menu ends the program with exit code 0, writes the
# save, and the icon leaves the tray.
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
# The window's top once the cat stands (see wine_purrlix.sh).
STAND_TO_WINDOW_TOP=184
FLOOR_TOP=$((SCREEN_H - STAND_TO_WINDOW_TOP))
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
MINGW_CC=x86_64-w64-mingw32-gcc

if [ ! -f "$EXE" ]; then
    echo "FAIL - $EXE is missing (make windows)"
    exit 1
fi
. "$ROOT/tests/e2e/wine_lib.sh"
requireTools Xvfb openbox xdotool xwininfo xprop import od awk "$MINGW_CC"
findWine

mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/purrlix-wine-tray.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
FULL_PID=""
cleanup() {
    for p in $APP_PID $FULL_PID; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $FULL_PID $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

mkdir -p "$WORK/app"
cp "$EXE" "$WORK/app/purrlix.exe"
if ! "$MINGW_CC" -O2 -mwindows -o "$WORK/app/fullscreen_win.exe" "$ROOT/tests/e2e/fullscreen_win.c"; then
    echo "FAIL - tests/e2e/fullscreen_win.c does not build"
    exit 1
fi

# ---- an X server of our own, with a window manager ----
startXvfb 171 220
openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
# The fresh prefix, made on this display (see wine_purrlix.sh).
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1

# ---- helpers (the rest are in wine_lib.sh) ----

# mapState WINDOW: IsViewable, IsUnMapped or IsUnviewable.
mapState() {
    xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'
}

# waitMapState WINDOW STATE SECONDS: waits until the window is in that state;
# sets WAITED_MS (empty when it never was).
waitMapState() {
    WAITED_MS=""
    i=0
    while [ $i -le $(($3 * 10)) ]; do
        if [ "$(mapState "$1")" = "$2" ]; then
            WAITED_MS=$((i * 100))
            return 0
        fi
        i=$((i + 1))
        sleep 0.1
    done
    return 1
}

# trayIcon TRAY: the middle of the icon drawn in Wine's tray window, as
# "x y count": the pixels that differ from the tray's own background (its
# colour at the far right, where no icon is), their middle and their number.
trayIcon() {
    geometry "$1" || return 1
    import -window root -crop "${WW}x${WH}+${WX}+${WY}" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk -v left="$WX" -v top="$WY" -v width="$WW" -v height="$WH" '
            { x = (NR - 1) % width; y = int((NR - 1) / width); colour[x, y] = $1 "," $2 "," $3 }
            END {
                back = colour[width - 2, int(height / 2)]
                for (y = 0; y < height; y++) for (x = 0; x < width; x++)
                    if (colour[x, y] != back) { n++; sx += x; sy += y }
                if (n > 0) print left + int(sx / n), top + int(sy / n), n }'
}

# menuWindow: the program's popup menu when one is shown: a viewable X window
# of purrlix.exe with no title, wider than the 1 x 1 windows Wine keeps.
menuWindow() {
    for id in $(xwininfo -root -children 2>/dev/null |
        awk '/\("purrlix.exe" "purrlix.exe"\)/ && /has no name/ { print $1 }'); do
        geometry "$id" || continue
        if [ "$(mapState "$id")" = IsViewable ] && [ "$WW" -gt 40 ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# catWindow: finds the cat's X window again. One run lost it after the icon's
# menu first made the cat's window the foreground one (Wine may make a new X
# window for a window it comes to manage); W follows it, and says so.
catWindow() {
    if w=$(findWindow '^purrlix$' 5); then
        [ "$w" = "$W" ] || echo "# the cat's X window is now $w (was $W)"
        W=$w
    fi
}

# openTrayMenu: a right click on the icon, as a person clicks; waits for the
# menu, tried up to three times; sets MENU (empty when it never showed).
openTrayMenu() {
    MENU=""
    attempt=0
    while [ $attempt -lt 3 ] && [ -z "$MENU" ]; do
        attempt=$((attempt + 1))
        xdotool mousemove $ICON_X $ICON_Y
        sleep 0.2
        xdotool mousedown 3
        sleep 0.15
        xdotool mouseup 3
        i=0
        while [ $i -lt 20 ] && ! MENU=$(menuWindow); do
            i=$((i + 1))
            sleep 0.1
        done
    done
}

# chooseTrayItem LETTER: opens the icon's menu and picks an item by its
# underlined letter. The keys go to the window that has the X keyboard focus,
# which Wine's tray window may have taken back after the click: the cat's
# window, which owns the menu, is given it first.
chooseTrayItem() {
    openTrayMenu
    [ -n "$MENU" ] || return 1
    catWindow
    xdotool windowfocus --sync "$W" 2>/dev/null
    sleep 0.2
    xdotool key "$1"
    i=0
    while [ $i -lt 20 ] && menuWindow >/dev/null; do
        i=$((i + 1))
        sleep 0.1
    done
}

# runValue: the program's Run value as Wine's reg prints it; empty when there is none.
runValue() {
    "$WINE" reg query "$RUN_KEY" /v purrlix 2>/dev/null | tr -d '\r' |
        awk '$1 == "purrlix" && $2 == "REG_SZ" { sub(/^[^"]*/, ""); print }'
}

# The save's size and, after a slash, its hunger (see wine_purrlix.sh).
saveFileBytes() {
    if [ -f "$WORK/app/tib.dat" ]; then
        echo "$(wc -c <"$WORK/app/tib.dat" | tr -d ' ')/$(od -An -v -tu4 -j16 -N4 "$WORK/app/tib.dat" | tr -d ' ')"
    else
        echo none
    fi
}

startApp() {
    # A grey cat, fed and rested, hunger 0 (see wine_purrlix.sh).
    printf '\200\200\200\377\000\200\000\377\000\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' \
        >"$WORK/app/tib.dat"
    (cd "$WORK/app" && exec "$WINE" ./purrlix.exe) >>"$WORK/purrlix.log" 2>&1 &
    APP_PID=$!
}

# startFullScreen SECONDS [titled]: the test window, for that long.
startFullScreen() {
    (cd "$WORK/app" && exec "$WINE" ./fullscreen_win.exe "$@") >>"$WORK/fullscreen.log" 2>&1 &
    FULL_PID=$!
}

waitFullScreenExit() {
    i=0
    while kill -0 "$FULL_PID" 2>/dev/null && [ $i -lt 100 ]; do
        i=$((i + 1))
        sleep 0.1
    done
    kill "$FULL_PID" 2>/dev/null
    wait "$FULL_PID" 2>/dev/null
    FULL_PID=""
}

echo "# the notification-area icon"
startApp
if ! W=$(findWindow '^purrlix$' 30); then
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
    exit 1
fi
settle "$W" 20
if TRAY=$(findWindow '^Wine System Tray$' 10); then
    pass "Wine's system tray window shows"
    set -- $(trayIcon "$TRAY")
    ICON_X=${1:-0}
    ICON_Y=${2:-0}
    import -window root "$OUT/wine_tray.png" 2>/dev/null
    check "the program's icon is drawn in it (${3:-0} pixels at ${ICON_X},${ICON_Y})" test "${3:-0}" -gt 40
else
    fail "Wine's system tray window shows"
    ICON_X=13
    ICON_Y=32
fi

openTrayMenu
check "a right click on the icon opens its menu (${MENU:-no menu}, click $attempt)" test -n "$MENU"
[ -n "$MENU" ] && import -window root "$OUT/wine_tray_menu.png" 2>/dev/null
# Closed again without a choice: Esc to the menu's owner.
xdotool windowfocus --sync "$W" 2>/dev/null
xdotool key Escape
sleep 0.5

EXPECTED_RUN="\"Z:$(echo "$WORK/app/purrlix.exe" | tr / '\\')\""
check "no Run value before (${RUN_VALUE:-none})" test -z "$(runValue)"
chooseTrayItem s
RUN_VALUE=$(runValue)
check "\"Start with Windows\" writes the Run value with the full path in quotes (${RUN_VALUE:-none})" \
    test "$RUN_VALUE" = "$EXPECTED_RUN"
chooseTrayItem s
RUN_VALUE=$(runValue)
check "chosen again, it removes the value (${RUN_VALUE:-none})" test -z "$RUN_VALUE"

# choiceValue NAME: a tick of the icon's menu as kept under HKCU\Software\purrlix
# ("0x1", "0x0"); empty when it was never set.
choiceValue() {
    "$WINE" reg query 'HKCU\Software\purrlix' /v "$1" 2>/dev/null | tr -d '\r' |
        awk -v name="$1" '$1 == name && $2 == "REG_DWORD" {print $3}'
}
check "no tick is kept before one is chosen ($(choiceValue Quiet)$(choiceValue LeaveCursorAlone))" \
    test -z "$(choiceValue Quiet)$(choiceValue LeaveCursorAlone)"
chooseTrayItem u
chooseTrayItem l
check "\"Quiet\" and \"Leave the cursor alone\" are kept ticked ($(choiceValue Quiet), $(choiceValue LeaveCursorAlone))" \
    test "$(choiceValue Quiet) $(choiceValue LeaveCursorAlone)" = "0x1 0x1"
chooseTrayItem u
chooseTrayItem l
check "chosen again, they are kept unticked ($(choiceValue Quiet), $(choiceValue LeaveCursorAlone))" \
    test "$(choiceValue Quiet) $(choiceValue LeaveCursorAlone)" = "0x0 0x0"

echo "# full screen"
catWindow
settle "$W" 20
geometry "$W"
WAS_AT="$WX,$WY"
startFullScreen 4 titled
if M=$(findWindow '^maximised test window$' 20); then
    check "a maximised window with a title bar is in front" \
        sh -c "xprop -id $M _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT"
    shown=1
    i=0
    while [ $i -lt 20 ]; do
        [ "$(mapState "$W")" = IsViewable ] || shown=0
        i=$((i + 1))
        sleep 0.1
    done
    check "... and leaves the cat's window shown" test $shown = 1
else
    fail "a maximised window with a title bar is in front"
fi
waitFullScreenExit
sleep 0.5

settle "$W" 20
startFullScreen 6
if F=$(findWindow '^full-screen test window$' 20); then
    geometry "$F"
    check "a borderless window the size of the screen is in front (${WW}x${WH} at $WX,$WY)" \
        test "$WW" = $SCREEN_W -a "$WH" = $SCREEN_H -a "$WX" = 0 -a "$WY" = 0
    waitMapState "$W" IsUnMapped 3
    import -window root "$OUT/wine_full_screen.png" 2>/dev/null
    check "the cat's window is hidden (after ${WAITED_MS:-more than 3000} ms)" test -n "$WAITED_MS"
    # Where it was hidden: the cat may have stepped on while the program started.
    geometry "$W"
    WAS_AT="$WX,$WY"
    waitFullScreenExit
    waitMapState "$W" IsViewable 3
    check "when it closes, the cat's window is shown again (after ${WAITED_MS:-more than 3000} ms)" \
        test -n "$WAITED_MS"
    # The window manager may place the mapped window inside the screen; the
    # program's next frame puts it back under the cat (a step aside allowed,
    # for a cat that walks on at once).
    back=0
    i=0
    while [ $i -lt 50 ]; do
        geometry "$W"
        if [ "$WY" = "${WAS_AT#*,}" ] && [ $((WX - ${WAS_AT%,*})) -le 8 ] && [ $((${WAS_AT%,*} - WX)) -le 8 ]; then
            back=1
            break
        fi
        i=$((i + 1))
        sleep 0.02
    done
    check "... where it was ($WAS_AT; now $WX,$WY)" test $back = 1
else
    fail "a borderless window the size of the screen is in front"
    waitFullScreenExit
fi

echo "# calling the cat"
catWindow
settle "$W" 20
# The tray far from the cat, which followed the pointer to the icon: the
# cat must cross the screen to come to the call.
geometry "$W"
CAT_MIDDLE=$((WX + WW / 2))
if [ -n "${TRAY:-}" ]; then
    xdotool windowmove --sync "$TRAY" $((CAT_MIDDLE < SCREEN_W / 2 ? SCREEN_W - 300 : 100)) 300 2>/dev/null
    sleep 0.5
    set -- $(trayIcon "$TRAY")
    ICON_X=${1:-$ICON_X}
    ICON_Y=${2:-$ICON_Y}
fi
# A double click on the icon, as a person makes one.
xdotool mousemove $ICON_X $ICON_Y
sleep 0.2
xdotool mousedown 1
sleep 0.05
xdotool mouseup 1
sleep 0.1
xdotool mousedown 1
sleep 0.05
xdotool mouseup 1
highest=$SCREEN_H
middle=""
i=0
while [ $i -lt 20 ]; do
    geometry "$W"
    if [ "$WY" -lt "$highest" ]; then
        highest=$WY
        middle=$((WX + WW / 2))
    fi
    i=$((i + 1))
    sleep 0.1
done
check "a double click on the icon drops the cat from the top (highest window top $highest)" \
    test "$highest" -lt $((FLOOR_TOP - 300))
distance=$(( ${middle:-100000} - ICON_X ))
check "... above the cursor (window middle ${middle:-none}, was $CAT_MIDDLE; cursor x $ICON_X)" \
    test "${distance#-}" -le 100

echo "# a click that frees a carried cursor"
catWindow
settle "$W" 20
# The pointer on the floor beside the cat: it stalks it, pounces and catches it.
geometry "$W"
xdotool mousemove $((WX + WW / 2 > SCREEN_W / 2 ? WX - 150 : WX + WW + 150)) $((SCREEN_H - 30))
# A carry that lasts: the spot still there a moment after it showed, as when
# a person sees the cursor carried and clicks (the cat also lets go by
# chance, a tenth of its ticks).
waitSpot() {
    SPOT=""
    i=0
    while [ $i -lt 300 ] && [ -z "$SPOT" ]; do
        s=$(xdotool search --name '^purrlix click spot$' 2>/dev/null | head -n 1)
        if [ -n "$s" ] && [ "$(mapState "$s")" = IsViewable ]; then
            sleep 0.3
            [ "$(mapState "$s")" = IsViewable ] && SPOT=$s
        fi
        i=$((i + 1))
        sleep 0.1
    done
    [ -n "$SPOT" ]
}
# The window under the pointer as the button goes down, asked in the same
# breath: the cat moves the cursor it carries every frame, and the spot
# follows it a moment behind, so now and then a press lands beside it (on the
# cat's window, where Wine may hand a press on a see-through pixel to what lies
# below, or on the desktop). A person then clicks again when the cat next has
# the cursor, and so does this test, up to four catches.
#
# A press on the spot lets the cursor go and picks the cat up by it. With the
# button still down the hand moves up: a cursor still carried would be back
# at the cat's mouth within a frame; a free one stays where the hand put it,
# and the cat hangs from it. (After the release the dropped cat may well
# catch the cursor again: that is play.)
caught=0
rounds=0
onSpot=0
freed=0
under=none
at=none
while [ $rounds -lt 4 ] && [ $freed = 0 ] && waitSpot; do
    caught=1
    rounds=$((rounds + 1))
    eval "$(xdotool mousedown 1 getmouselocation --shell | awk -F= '/^(X|Y|WINDOW)=/ {print "PRESS_" $1 "=" $2}')"
    under=$PRESS_WINDOW
    if [ "$under" = "$((SPOT))" ]; then
        onSpot=$((onSpot + 1))
        sleep 0.15
        FREE_X=$PRESS_X
        FREE_Y=$((PRESS_Y - 150))
        xdotool mousemove $FREE_X $FREE_Y
        sleep 0.5
        at=$(xdotool getmouselocation --shell | awk -F= '/^[XY]=/ {printf "%s%s", sep, $2; sep = ","}')
        [ "$at" = "$FREE_X,$FREE_Y" ] && freed=1
    fi
    xdotool mouseup 1
    [ $freed = 1 ] || sleep 0.5
done
if [ $caught = 1 ]; then
    pass "the cat catches the cursor, and a click spot shows under it"
    check "a press lands on the click spot, not on what lies below (on the spot $onSpot of $rounds presses; last one on window $under; spot $((SPOT)), cat $((W)))" \
        test $onSpot -gt 0
    check "... and frees the cursor (press $rounds; moved to ${FREE_X:-?},${FREE_Y:-?} with the button down, it is at $at half a second later)" \
        test $freed = 1
else
    fail "the cat catches the cursor, and a click spot shows under it (not within 30 s)"
fi

echo "# quitting from the icon's menu"
catWindow
settle "$W" 20
chooseTrayItem q
waitExit 10
check "\"Quit\" ends the program with exit code 0 (${APP_RC:-still running})" test "${APP_RC:-x}" = 0
bytes=$(saveFileBytes)
check "... and writes the save (size/hunger $bytes)" test "${bytes%/*}" = 24 -a "${bytes#*/}" -gt 0
if [ -n "${TRAY:-}" ]; then
    waitMapState "$TRAY" IsUnMapped 3
    check "the icon leaves the tray (its window gone after ${WAITED_MS:-more than 3000} ms)" test -n "$WAITED_MS"
fi

echo "screenshots: $OUT/wine_tray.png $OUT/wine_tray_menu.png $OUT/wine_full_screen.png"
if [ $FAILURES -ne 0 ]; then
    echo "wine_tray: $FAILURES check(s) failed"
    exit 1
fi
echo "wine_tray: all passed"
