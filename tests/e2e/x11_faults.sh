#!/bin/sh
# x11_faults.sh - the real Linux program under faults, in Xvfb with openbox:
#   churn      windows created, moved, maximised and destroyed every 50 ms for
#              60 s (PURRLIX_CHURN_SECONDS) while the cat surveys them: the
#              program lives through it, still lands and walks, and Esc ends it
#              with exit code 0
#   read-only  a save file it may not write, a folder it may not write (the
#              save then goes to $XDG_STATE_HOME/purrlix), and neither: it runs
#              and exits 0 each time. As root, modes do not stop writes, so
#              these runs are made as the user nobody (setpriv).
#   garbage    the save file replaced by 0, 5, 12, 24, 30 and 100 random bytes
#              before each run: it loads, exits 0, and the file then holds the
#              24 bytes of the save - the colours as they were read, zeros past
#              the old end - followed by the old bytes past 24, unchanged.
# Losing the X server is run by x11_ground.sh.
set -u
. "$(dirname "$0")/x11_lib.sh"
CHURN_SECONDS=${PURRLIX_CHURN_SECONDS:-60}
CHURN_PID=""

faults_cleanup() {
    if [ -n "$CHURN_PID" ]; then
        kill "$CHURN_PID" 2>/dev/null
        wait "$CHURN_PID" 2>/dev/null
    fi
    x11_cleanup
}
trap faults_cleanup EXIT

x11_start_desktop
# The work folder is private to root by default; nobody must reach its runs.
chmod 755 "$X11_WORK"

if ! command -v cc >/dev/null 2>&1; then
    echo "FAIL - no C compiler (cc) for the churn helper"
    exit 1
fi
cc -O2 -o "$X11_OUT/churn" "$X11_ROOT/tests/e2e/churn.c" -lX11
check "the churn helper builds" $?
[ -x "$X11_OUT/churn" ] || x11_finish

# Esc; a program still running afterwards is ended, so the next run starts clean.
press_escape() {
    x11_press_escape
    if [ -z "$APP_STATUS" ]; then
        # Still running: end it, so that the next run starts clean.
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
        APP_PID=""
    fi
}

# ---- churn ----
x11_start_app
[ -n "$APP_WINDOW" ]
check "the program's window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
"$X11_OUT/churn" "$CHURN_SECONDS" 50 >"$X11_WORK/churn.txt" 2>&1 &
CHURN_PID=$!
deaths=0
while kill -0 "$CHURN_PID" 2>/dev/null; do
    kill -0 "$APP_PID" 2>/dev/null || deaths=$((deaths + 1))
    sleep 1
done
wait "$CHURN_PID"
churn_status=$?
CHURN_PID=""
echo "     $(cat "$X11_WORK/churn.txt")"
[ "$churn_status" -eq 0 ] && grep -q created "$X11_WORK/churn.txt"
check "the churn ran for $CHURN_SECONDS s (exit $churn_status)" $?
[ "$deaths" -eq 0 ] && kill -0 "$APP_PID" 2>/dev/null
check "the program lives through the churn" $?
# With every churn window gone the cat stands on the floor again: the
# simulation and the survey still run.
floor_top=$(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 15 "$floor_top"
check "after the churn the cat lands on the floor (window top $floor_top, at ${WIN_Y:-none})" $?
press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "after the churn Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
! grep -q "lost the X server" "$APP_DIR/stderr.txt"
check "the X connection was never lost" $?

# ---- read-only save file and folder ----
# Runs the program in DIR as the user nobody (as root) or as oneself, with the
# environment given after DIR; waits for its window.
start_in() {
    dir=$1
    shift
    if [ "$(id -u)" = 0 ]; then
        (cd "$dir" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups env "$@" ./purrlix 2>"$X11_WORK/ro-stderr.txt") &
    else
        (cd "$dir" && exec env "$@" ./purrlix 2>"$X11_WORK/ro-stderr.txt") &
    fi
    APP_PID=$!
    x11_wait_window
}

RUN_AS=$(id -un)
if [ "$(id -u)" = 0 ]; then
    RUN_AS=nobody
    # nobody may use this X server (it has no cookie to show).
    xhost +si:localuser:nobody >/dev/null 2>&1
    OWNER=nobody
else
    OWNER=$(id -un)
fi
echo "     read-only runs as $RUN_AS"

# A save file that cannot be written, in a folder that can.
RO_FILE_DIR=$X11_WORK/ro-file
mkdir -p "$RO_FILE_DIR"
cp "$X11_PROGRAM" "$RO_FILE_DIR/purrlix"
head -c 24 /dev/urandom >"$RO_FILE_DIR/tib.dat"
cp "$RO_FILE_DIR/tib.dat" "$X11_WORK/ro-file-before"
chown "$OWNER" "$RO_FILE_DIR" 2>/dev/null
chmod 444 "$RO_FILE_DIR/tib.dat"
start_in "$RO_FILE_DIR" HOME="$X11_WORK/nohome" XDG_STATE_HOME="$X11_WORK/nostate"
[ -n "$APP_WINDOW" ]
check "with a read-only save file the window appears" $?
sleep 1
press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "with a read-only save file Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
cmp -s "$RO_FILE_DIR/tib.dat" "$X11_WORK/ro-file-before"
check "the read-only save file is left as it was" $?
[ ! -e "$X11_WORK/nostate" ]
check "no save is made elsewhere" $?

# A folder that cannot be written: the save goes to the user's state folder.
RO_DIR=$X11_WORK/ro-folder
STATE=$X11_WORK/state
mkdir -p "$RO_DIR" "$STATE"
cp "$X11_PROGRAM" "$RO_DIR/purrlix"
chmod 555 "$RO_DIR"
chown "$OWNER" "$STATE" 2>/dev/null
start_in "$RO_DIR" HOME="$X11_WORK/nohome" XDG_STATE_HOME="$STATE"
[ -n "$APP_WINDOW" ]
check "in a read-only folder the window appears" $?
sleep 1
press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "in a read-only folder Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
[ ! -e "$RO_DIR/tib.dat" ] && [ "$(wc -c <"$STATE/purrlix/tib.dat" 2>/dev/null | tr -d ' ')" = 24 ]
check "the save goes to \$XDG_STATE_HOME/purrlix/tib.dat (24 bytes)" $?

# Neither the folder nor a state folder can be written: it still runs and ends.
RO_STATE=$X11_WORK/ro-state
mkdir -p "$RO_STATE"
chmod 555 "$RO_STATE"
start_in "$RO_DIR" HOME="$RO_STATE" XDG_STATE_HOME="$RO_STATE"
[ -n "$APP_WINDOW" ]
check "with nowhere to save the window appears" $?
sleep 1
press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "with nowhere to save Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
[ -z "$(ls -A "$RO_STATE")" ] && [ ! -e "$RO_DIR/tib.dat" ]
check "and nothing is written" $?
chmod 755 "$RO_DIR" "$RO_STATE"

# ---- garbage save files ----
for length in 0 5 12 24 30 100; do
    mkdir -p "$X11_WORK/app"
    head -c "$length" /dev/urandom >"$X11_WORK/garbage"
    cp "$X11_WORK/garbage" "$X11_WORK/app/tib.dat"
    x11_start_app
    if [ -z "$APP_WINDOW" ]; then
        check "with $length bytes of garbage the window appears" 1
        continue
    fi
    sleep 1
    kill -0 "$APP_PID" 2>/dev/null
    alive=$?
    press_escape
    [ "$alive" -eq 0 ] && [ "${APP_STATUS:-running}" = 0 ]
    check "with $length bytes of garbage it runs and Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
    size=$(wc -c <"$APP_DIR/tib.dat" | tr -d ' ')
    expected_size=$((length > 24 ? length : 24))
    # The colours are read as they were (zeros past the old end) and written back.
    want=$( (head -c 12 "$X11_WORK/garbage"; head -c 12 /dev/zero) | head -c 12 | od -An -v -tx1 | tr -d ' \n')
    got=$(head -c 12 "$APP_DIR/tib.dat" | od -An -v -tx1 | tr -d ' \n')
    tail_ok=0
    if [ "$length" -gt 24 ]; then
        [ "$(tail -c +25 "$X11_WORK/garbage" | od -An -v -tx1)" = "$(tail -c +25 "$APP_DIR/tib.dat" | od -An -v -tx1)" ]
        tail_ok=$?
    fi
    [ "$size" = "$expected_size" ] && [ "$want" = "$got" ] && [ "$tail_ok" -eq 0 ]
    check "then the file holds the 24-byte save and the rest unchanged ($size bytes, colours $got)" $?
done

x11_finish
