#!/bin/sh
# wine_lib.sh - what the Wine end-to-end tests share: finding Wine, a private X
# server, the checks and their tally, and the looks at the program's window
# (its geometry, the screen's pixels, the window under the pointer, the cat's
# drawn pixels) and at its process.
#
# Sourced by tests/e2e/wine_*.sh after they set ROOT, SCREEN_W, SCREEN_H,
# WINDOW_SIZE and WORK. Run on its own (as `make e2e` does with every script
# here) it only defines functions and succeeds.

FAILURES=0
# printf, not echo: a Windows path's backslashes would be read as escapes.
pass() { printf 'ok   - %s\n' "$1"; }
fail() {
    printf 'FAIL - %s\n' "$1"
    FAILURES=$((FAILURES + 1))
}
# check NAME COMMAND...: passes when the command succeeds.
check() {
    name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# requireTools TOOL...: ends the script when one is missing.
requireTools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "FAIL - $tool is not installed (make deps)"
            exit 1
        fi
    done
}

# findWine: sets WINE (the 64-bit loader) and WINESERVER.
findWine() {
    WINE=$(command -v wine64 || true)
    [ -n "$WINE" ] || WINE=/usr/lib/wine/wine64
    [ -x "$WINE" ] || WINE=$(command -v wine)
    WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
}

# startXvfb FIRST LAST: an X server on the first free display number from
# FIRST to LAST, with a white root (so the screenshots tell the cat and any
# magenta from the desktop); exports DISPLAY, sets XVFB_PID, and waits for it.
startXvfb() {
    DISPLAY_NUMBER=""
    n=$1
    while [ $n -lt "$2" ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            DISPLAY_NUMBER=$n
            break
        fi
        n=$((n + 1))
    done
    [ -n "$DISPLAY_NUMBER" ] || { echo "FAIL - no free display number"; exit 1; }
    export DISPLAY=":$DISPLAY_NUMBER"
    Xvfb "$DISPLAY" -wr -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    i=0
    while ! xwininfo -root >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 50 ] || { echo "FAIL - Xvfb did not start"; exit 1; }
        sleep 0.1
    done
}

# findWindow NAME-REGEX [SECONDS]: the first matching X window's id, or nothing.
findWindow() {
    i=0
    limit=$((${2:-20} * 5))
    while [ $i -lt $limit ]; do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$w" ]; then
            echo "$w"
            return 0
        fi
        i=$((i + 1))
        sleep 0.2
    done
    return 1
}

# geometry WINDOW: sets WX, WY (absolute top-left), WW, WH.
geometry() {
    info=$(xwininfo -id "$1" 2>/dev/null)
    WX=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
    WY=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
    WW=$(echo "$info" | awk '/Width:/ {print $2}')
    WH=$(echo "$info" | awk '/Height:/ {print $2}')
    [ -n "$WY" ]
}

# settle WINDOW SECONDS: waits until the window's top has not changed for a
# second; sets SETTLED_Y (empty when it never came to rest).
settle() {
    SETTLED_Y=""
    last=""
    still=0
    i=0
    while [ $i -lt $(($2 * 5)) ]; do
        geometry "$1" || return 1
        if [ "$WY" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last=$WY
        if [ $still -ge 5 ]; then
            SETTLED_Y=$WY
            return 0
        fi
        i=$((i + 1))
        sleep 0.2
    done
    return 1
}

# onScreen X Y W H: the part of that rectangle on the screen, as "W H X Y"
# for import's -crop; nothing when none of it is.
onScreen() {
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v sw=$SCREEN_W -v sh=$SCREEN_H 'BEGIN {
        l = x < 0 ? 0 : x; t = y < 0 ? 0 : y
        r = x + w > sw ? sw : x + w; b = y + h > sh ? sh : y + h
        if (r > l && b > t) print r - l, b - t, l, t }'
}

# pixelCounts X Y W H: "magenta non-white grey" pixel counts of the part of
# that rectangle on the screen. Magenta: the key and what a 16-bit path makes
# of it, (248, 0, 248) included; not wider, since the cat's eyes and coat are
# drawn in random colours and a violet eye (222, 40, 239) is no leak of the
# key. Any colour in this range is the key once the frame's 16 bits a pixel
# take it, so no cat can show it. Grey: the menu's face colour 0x808080 as the 16-bit frame buffer shows
# it, 0x848284.
pixelCounts() {
    set -- $(onScreen "$@")
    [ $# -eq 4 ] || { echo 0 0 0; return; }
    import -window root -crop "${1}x${2}+${3}+${4}" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk '{ if ($1 >= 248 && $2 <= 3 && $3 >= 248) m++;
               if (!($1 == 255 && $2 == 255 && $3 == 255)) n++;
               if ($1 == 132 && $2 == 130 && $3 == 132) g++ }
             END { print m + 0, n + 0, g + 0 }'
}

# pointerOver X Y: moves the pointer there and prints the X window it is over
# (a top-level window or its window manager frame).
pointerOver() {
    xdotool mousemove "$1" "$2"
    sleep 0.05
    xdotool getmouselocation --shell | awk -F= '/^WINDOW=/ {print $2}'
}

# frameOf WINDOW: the window manager's frame around it, in decimal.
frameOf() {
    frame=$(xwininfo -id "$1" -tree | awk '/Parent window id/ {print $4}')
    printf '%d' "${frame:-0}"
}

# isOwnWindow WINDOW UNDER: succeeds when UNDER is WINDOW or its frame.
isOwnWindow() {
    [ "$2" = "$1" ] || [ "$2" = "$(frameOf "$1")" ]
}

# ownWindowIsNot WINDOW UNDER: succeeds when UNDER is neither WINDOW nor its frame.
ownWindowIsNot() {
    ! isOwnWindow "$1" "$2"
}

# catPoint WINDOW [SCALE]: a point of the screen where the pointer is over
# the cat, as "x y"; nothing when none is found. Drawn (non-white) pixels of
# the cat's cell (the window's bottom 64 program rows) on the screen, nearest
# its middle, are tried in turn: other windows show through the cut-out parts,
# so each candidate is confirmed by asking the X server which window the
# pointer is over.
catPoint() {
    geometry "$1" || return 1
    set -- "$1" "${2:-1}" $(onScreen "$WX" "$WY" "$WW" "$WH")
    [ $# -eq 6 ] || return 1
    import -window root -crop "${3}x${4}+${5}+${6}" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk -v left="$5" -v top="$6" -v width="$3" -v midX=$((WX + WW / 2)) \
            -v midY=$((WY + (WINDOW_SIZE - 32) * $2)) '
            !($1 == 255 && $2 == 255 && $3 == 255) {
                x = left + (NR - 1) % width; y = top + int((NR - 1) / width)
                print (x - midX) ^ 2 + (y - midY) ^ 2, x, y }' |
        sort -n | head -n 60 >"$WORK/candidates"
    while read -r distance x y; do
        if isOwnWindow "$1" "$(pointerOver "$x" "$y")"; then
            echo "$x $y"
            return 0
        fi
    done <"$WORK/candidates"
    return 1
}

# waitExit SECONDS: waits for the program (APP_PID) to end; sets APP_RC
# (empty: it was still running, and has been ended).
waitExit() {
    APP_RC=""
    i=0
    while kill -0 "$APP_PID" 2>/dev/null && [ $i -lt $(($1 * 5)) ]; do
        i=$((i + 1))
        sleep 0.2
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
    else
        wait "$APP_PID"
        APP_RC=$?
    fi
    APP_PID=""
}

# hideWineTray [RUNNER...]: with no X system tray, Wine shows the notification
# area's icons in a window of its own at the top-left of the screen, which a
# Windows desktop does not have, and which the cat would take for a window to
# stand on (or behind). Tests of other things keep that window hidden: Wine's
# own setting, read when its desktop process starts, so the prefix's processes
# are ended here and start again with the next program. RUNNER (as_user, say)
# runs the Wine commands.
hideWineTray() {
    "$@" "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v ShowSystray /t REG_SZ /d N /f >/dev/null 2>&1
    "$@" "$WINESERVER" -k 2>/dev/null
    "$@" "$WINESERVER" -w 2>/dev/null
}
