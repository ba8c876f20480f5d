#!/bin/sh
# wine_save.sh - where build/windows/purrlix.exe keeps its cat under Wine, and
# that it keeps it when the session ends, in an X server and a window manager
# of its own and a fresh Wine prefix.
#
# Run 1, the program in C:\ねこ café\ (a folder name outside the ANSI code
# page): a body colour is picked in the settings panel, then the Wine session
# is ended (wineboot --end-session): tib.dat in that folder holds the colour.
# Run 2, the same folder: the save is read back (the next ending writes the
# same colour).
# Runs 3 and 4, a program folder the program cannot write, with a tib.dat
# beside it: the first start reads that one and saves to
# %LOCALAPPDATA%\purrlix\tib.dat; the next start reads the per-user file.
# Run 5, a copy under C:\Program Files\ that may write its folder: an
# installed copy, its save in %LOCALAPPDATA%\purrlix\ and none beside it.
#
# As root, folder permissions stop nobody's writes only for other users, so
# Wine runs as the user nobody then, in a prefix of its own.
set -u

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$ROOT/build/windows/purrlix.exe
OUT=$ROOT/build/e2e
SCREEN_W=1280
SCREEN_H=800
WINDOW_SIZE=200
STAND_TO_WINDOW_TOP=184
# In window pixels: SETTINGS is the menu's fourth row (middle at y = 116); the
# body colour field starts at (4, 14) in 4 px squares.
SETTINGS_Y=116
PICK_X=$((4 + 84 + 2))
PICK_Y=$((14 + 40 + 2))

if [ ! -f "$EXE" ]; then
    echo "FAIL - $EXE is missing (make windows)"
    exit 1
fi
. "$ROOT/tests/e2e/wine_lib.sh"
requireTools Xvfb openbox xdotool xwininfo xprop import od awk setpriv
findWine

mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/purrlix-winesave.XXXXXX)
chmod 755 "$WORK"
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
RUN_AS=""
if [ "$(id -u)" = 0 ]; then
    RUN_AS=nobody
    mkdir -p "$WORK/home" "$WINEPREFIX"
    chown nobody:nogroup "$WORK/home" "$WINEPREFIX"
fi
# as_user COMMAND...: runs it as the program's user (nobody, when this is root).
as_user() {
    if [ -n "$RUN_AS" ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WORK/home" USER=nobody "$@"
    else
        "$@"
    fi
}

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    as_user "$WINESERVER" -k 2>/dev/null
    for p in $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# ---- an X server of our own, with a window manager ----
startXvfb 121 170
[ -n "$RUN_AS" ] && xhost +si:localuser:nobody >/dev/null 2>&1
openbox >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
as_user "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
hideWineTray as_user
C_DRIVE=$WINEPREFIX/drive_c
USER_NAME=${RUN_AS:-$(id -un)}
PER_USER=$C_DRIVE/users/$USER_NAME/AppData/Local/purrlix/tib.dat
check "a fresh Wine prefix is made${RUN_AS:+ (as $RUN_AS)}" test -d "$C_DRIVE"

# ---- helpers (the rest are in wine_lib.sh) ----

# The colour of one screen pixel as "r g b".
screenColour() {
    import -window root -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 | awk '{print $1, $2, $3}'
}

# The body colour held by a save file as "r g b"; empty when there is none.
savedBody() {
    [ -f "$1" ] && od -An -v -tu1 -N4 "$1" | awk '{print $3, $2, $1}'
}

# The hunger held by a save file; it grows every tick, so a save the program
# wrote holds more than the 0 the test's files hold.
savedHunger() {
    [ -f "$1" ] && od -An -v -tu4 -j16 -N4 "$1" | tr -d ' '
}

# Whether two "r g b" colours are the same within the 16-bit frame buffer's steps.
sameColour() {
    echo "$1 $2" | awk '{ if (NF != 6) exit 1; d = 0
        for (i = 1; i <= 3; i++) { e = $i - $(i + 3); if (e < 0) e = -e; if (e > d) d = e }
        exit !(d <= 8) }'
}

# startIn FOLDER: the program copy in that folder, run from there.
startIn() {
    (cd "$1" && exec setsid sh -c "$(command -v setpriv >/dev/null && [ -n "$RUN_AS" ] &&
        echo "setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=$WORK/home USER=nobody") \"$WINE\" ./purrlix.exe") \
        >>"$WORK/purrlix.log" 2>&1 &
    APP_PID=$!
}

# Ends the Wine session, as logging off does, and waits for the program to end.
# (Every run ends this way: an Esc whose release Wine never saw, because the
# window had gone, would read as held in the next run and end it at once.)
endSession() {
    as_user "$WINE" wineboot --end-session >>"$WORK/wineboot.log" 2>&1
    waitExit 10
}

# pickColour WINDOW: opens the settings panel from the menu and picks a body
# colour; PICKED is that square's colour on the screen ("r g b").
pickColour() {
    PICKED=""
    settle "$1" 20
    attempt=0
    while [ $attempt -lt 3 ]; do
        attempt=$((attempt + 1))
        xdotool windowactivate --sync "$1" 2>/dev/null
        POINT=$(catPoint "$1") || continue
        xdotool mousemove $POINT mousedown 3
        sleep 0.2
        xdotool mouseup 3
        sleep 0.3
        geometry "$1"
        xdotool mousemove $((WX + WINDOW_SIZE / 2)) $((WY + SETTINGS_Y))
        sleep 0.2
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        sleep 0.3
        xdotool mousemove $((WX + PICK_X)) $((WY + PICK_Y))
        sleep 0.2
        before=$(screenColour $((WX + PICK_X)) $((WY + PICK_Y)))
        # The panel is up when the square is not the white desktop behind the window.
        [ "$before" != "255 255 255" ] || continue
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        sleep 0.3
        PICKED=$(screenColour $((WX + PICK_X)) $((WY + PICK_Y)))
        return 0
    done
    return 1
}

# ---- run 1: C:\ねこ café\, a colour picked, the session ended ----
echo "# run 1: C:\\ねこ café\\, pick a colour, end the Wine session"
CAFE="$C_DRIVE/ねこ café"
as_user mkdir -p "$CAFE"
cp "$EXE" "$CAFE/purrlix.exe"
chmod 644 "$CAFE/purrlix.exe"
startIn "$CAFE"
if W=$(findWindow '^purrlix$' 30); then
    pickColour "$W"
    check "a body colour is picked in the settings panel (${PICKED:-none})" test -n "$PICKED"
    endSession
    check "ending the session ends the program (exit ${APP_RC:-none, still running})" test -n "${APP_RC}"
    body=$(savedBody "$CAFE/tib.dat")
    check "tib.dat in C:\\ねこ café\\ holds the picked colour (${body:-no file}, picked ${PICKED:-none})" \
        sameColour "$body" "$PICKED"
    size=$(wc -c <"$CAFE/tib.dat" 2>/dev/null | tr -d ' ')
    check "it is the 24-byte save (${size:-no file})" test "${size:-0}" = 24
    check "no temporary file is left beside it" test ! -e "$CAFE/tib.dat.new"
else
    fail "an X window titled \"purrlix\" appears"
    waitExit 0
fi

# ---- run 2: the same folder reads it back ----
echo "# run 2: the save is read back"
startIn "$CAFE"
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    endSession
    check "ending the session ends the program (exit ${APP_RC:-none, still running})" test -n "${APP_RC}"
    again=$(savedBody "$CAFE/tib.dat")
    check "the colour read at the start is the one saved at the end (${again:-no file}, was ${body:-none})" \
        test -n "$again" -a "$again" = "${body:-}"
else
    fail "an X window titled \"purrlix\" appears again"
    waitExit 0
fi

# ---- runs 3 and 4: a program folder the program cannot write ----
echo "# runs 3 and 4: a read-only program folder"
RO="$WORK/readonly"
mkdir -p "$RO"
cp "$EXE" "$RO/purrlix.exe"
# A save beside the program from the days it could write there: blue, rested.
printf '\377\000\000\377\000\377\000\377\000\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' >"$RO/tib.dat"
chmod 755 "$RO"
chmod 644 "$RO/purrlix.exe" "$RO/tib.dat"
if [ -z "$RUN_AS" ]; then chmod 555 "$RO"; fi
besideBefore=$(od -An -v -tx1 "$RO/tib.dat")
startIn "$RO"
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    endSession
    check "ending the session ends the program (exit ${APP_RC:-none, still running})" test -n "${APP_RC}"
    check "the program's folder is left as it was" test "$(od -An -v -tx1 "$RO/tib.dat")" = "$besideBefore" -a ! -e "$RO/tib.dat.new"
    saved=$(savedBody "$PER_USER")
    hunger=$(savedHunger "$PER_USER")
    check "the save goes to %LOCALAPPDATA%\\purrlix\\ (tib.dat: colour ${saved:-no file}, hunger ${hunger:-none})" \
        test -n "$saved" -a "${hunger:-0}" -gt 0
    check "... from the save beside the program (blue)" test "${saved:-}" = "0 0 255"
else
    fail "an X window titled \"purrlix\" appears from the read-only folder"
    waitExit 0
fi
# The per-user save changed behind the program's back: the next start reads it.
printf '\000\377\000\377\000\377\000\377\000\000\000\000\000\000\000\000\000\000\000\000\270\013\000\000' |
    as_user sh -c "cat >'$PER_USER'"
startIn "$RO"
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    endSession
    check "ending the session ends the program (exit ${APP_RC:-none, still running})" test -n "${APP_RC}"
    saved=$(savedBody "$PER_USER")
    hunger=$(savedHunger "$PER_USER")
    check "the next start reads the per-user save and writes it back (green: ${saved:-no file}, hunger ${hunger:-none})" \
        test "${saved:-}" = "0 255 0" -a "${hunger:-0}" -gt 0
else
    fail "an X window titled \"purrlix\" appears from the read-only folder again"
    waitExit 0
fi
chmod 755 "$RO"

# ---- run 5: an installed copy under Program Files, in a folder it may write ----
echo "# run 5: C:\\Program Files\\purrlix\\, writable"
PF="$C_DRIVE/Program Files/purrlix"
as_user mkdir -p "$PF"
# Copied by this script's own user: the build may lie in a folder nobody
# cannot enter (a clone in a mktemp -d folder is 0700).
cp "$EXE" "$PF/purrlix.exe"
chmod 644 "$PF/purrlix.exe"
as_user rm -f "$PER_USER"
startIn "$PF"
if W=$(findWindow '^purrlix$' 30); then
    settle "$W" 20
    check "the folder under Program Files could be written" as_user test -w "$PF"
    endSession
    check "ending the session ends the program (exit ${APP_RC:-none, still running})" test -n "${APP_RC}"
    check "nothing is written beside the installed copy" test ! -e "$PF/tib.dat" -a ! -e "$PF/tib.dat.new"
    size=$(wc -c <"$PER_USER" 2>/dev/null | tr -d ' ')
    check "its save is in %LOCALAPPDATA%\\purrlix\\ (${size:-no file} bytes)" test "${size:-0}" = 24
else
    fail "an X window titled \"purrlix\" appears from Program Files"
    waitExit 0
fi

if [ $FAILURES -ne 0 ]; then
    echo "wine_save: $FAILURES check(s) failed"
    exit 1
fi
echo "wine_save: all passed"
