#!/bin/sh
# x11_endings.sh - the real Linux program keeps its cat at every ending it is
# told of, in Xvfb with openbox:
#   SIGTERM   a body colour picked in the settings panel, then SIGTERM: the
#             program ends with exit code 0 and tib.dat holds the picked colour
#   lost X    the same pick, then the X server killed under it: the program
#             ends within 2 s with a non-zero code, and tib.dat holds the colour
#   SIGINT, SIGHUP  each ends it with exit code 0 and a 24-byte save; under
#             nohup SIGHUP is left ignored
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# The settings panel in window pixels: SETTINGS is the menu's fourth row (its
# middle at y = 116); the body colour field starts at (4, 14) in 4 px squares.
SETTINGS_X=100
SETTINGS_Y=116
PICK_X=$((4 + 84 + 2))
PICK_Y=$((14 + 40 + 2))

# The body colour saved in tib.dat beside the program, as "r g b".
saved_body() {
    od -An -v -tu1 -j0 -N4 "$APP_DIR/tib.dat" 2>/dev/null | awk '{print $3, $2, $1}'
}

# Waits for the cat on the floor, opens the panel and picks a body colour:
# PICKED is the colour of the square on the screen ("r g b"). The cat may walk
# between the look and the press, so a try that did not bring the panel up is
# undone (the pointer leaves the window, which closes menu and panel) and made again.
pick_colour() {
    PICKED=""
    x11_wait_top 10 $(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP)) || return 1
    attempt=0
    while [ $attempt -lt 5 ]; do
        attempt=$((attempt + 1))
        x11_wait_still 5
        x11_find_cat "$APP_WINDOW" 136 183
        [ -n "$CAT_X" ] || continue
        xdotool mousemove "$CAT_X" "$CAT_Y"
        sleep 0.1
        x11_click 3
        sleep 0.3
        x11_geometry "$APP_WINDOW"
        xdotool mousemove $((WIN_X + SETTINGS_X)) $((WIN_Y + SETTINGS_Y))
        sleep 0.2
        x11_click 1
        sleep 0.3
        xdotool mousemove $((WIN_X + PICK_X)) $((WIN_Y + PICK_Y))
        sleep 0.2
        # The desktop behind the window is black: the panel is up when the square is not.
        square=$(x11_pixels $((WIN_X + PICK_X)) $((WIN_Y + PICK_Y)) 1 1 | awk '{print $1, $2, $3}')
        if [ "$square" = "0 0 0" ] || [ -z "$square" ]; then
            xdotool mousemove 5 5
            sleep 0.3
            continue
        fi
        x11_click 1
        sleep 0.3
        PICKED=$(x11_pixels $((WIN_X + PICK_X)) $((WIN_Y + PICK_Y)) 1 1 | awk '{print $1, $2, $3}')
        return 0
    done
    return 1
}

# Whether two "r g b" colours are the same within the 16-bit frame buffer's steps.
same_colour() {
    echo "$1 $2" | awk '{ d = 0; for (i = 1; i <= 3; i++) { e = $i - $(i + 3); if (e < 0) e = -e; if (e > d) d = e }
                          exit !(d <= 8) }'
}

x11_start_desktop

# ---- SIGTERM after a colour pick ----
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
first=$(saved_body)
pick_colour
check "a body colour is picked in the settings panel (${PICKED:-none}, try $attempt)" $?
kill -TERM "$APP_PID"
x11_wait_exit 5
[ "${APP_STATUS:-running}" = 0 ]
check "SIGTERM ends the program with exit code 0 (${APP_STATUS:-still running})" $?
[ "$(x11_save_size)" = 24 ] && same_colour "$(saved_body)" "$PICKED"
check "tib.dat holds the picked colour ($(saved_body), picked ${PICKED:-none}, none before: '${first}')" $?
[ ! -e "$APP_DIR/tib.dat.new" ]
check "no temporary file is left beside it" $?

# ---- the X server killed after a colour pick ----
rm -f "$APP_DIR/tib.dat"
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears again" $?
[ -n "$APP_WINDOW" ] || x11_finish
pick_colour
check "a body colour is picked again (${PICKED:-none}, try $attempt)" $?
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
x11_wait_exit 2
[ -n "$APP_STATUS" ] && [ "$APP_STATUS" -ne 0 ]
check "losing the X server ends the program within 2 s with a non-zero code (${APP_STATUS:-still running})" $?
[ "$(x11_save_size)" = 24 ] && same_colour "$(saved_body)" "$PICKED"
check "tib.dat holds the colour picked before the loss ($(saved_body), picked ${PICKED:-none})" $?
grep -q "lost the X server" "$APP_DIR/stderr.txt"
check "the program says it lost the X server" $?

# ---- SIGINT and SIGHUP ----
# A fresh desktop: the last one went with its server.
kill "$OPENBOX_PID" 2>/dev/null
wait "$OPENBOX_PID" 2>/dev/null
rm -rf "$X11_WORK"
x11_start_desktop
# A shell's background job starts with SIGINT ignored, and the program keeps
# what it inherits (as under nohup): these two start with the default actions.
for signal in INT HUP; do
    APP_DIR=$X11_WORK/app
    mkdir -p "$APP_DIR"
    rm -f "$APP_DIR/tib.dat"
    cp "$X11_PROGRAM" "$APP_DIR/purrlix"
    (cd "$APP_DIR" && exec env --default-signal=INT,HUP ./purrlix 2>"$APP_DIR/stderr.txt") &
    APP_PID=$!
    x11_wait_window
    if [ -z "$APP_WINDOW" ]; then
        check "SIG$signal: the window appears" 1
        continue
    fi
    sleep 0.5
    kill -"$signal" "$APP_PID"
    x11_wait_exit 5
    [ "${APP_STATUS:-running}" = 0 ] && [ "$(x11_save_size)" = 24 ]
    check "SIG$signal ends it with exit code 0 and a 24-byte save (${APP_STATUS:-still running}, $(x11_save_size) bytes)" $?
done

# Under nohup SIGHUP stays ignored: the cat lives on, and SIGTERM then ends it with its save.
rm -f "$APP_DIR/tib.dat"
(cd "$APP_DIR" && exec nohup ./purrlix >/dev/null 2>"$APP_DIR/stderr.txt") &
APP_PID=$!
x11_wait_window
sleep 0.5
kill -HUP "$APP_PID"
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null
check "under nohup SIGHUP is ignored" $?
kill -TERM "$APP_PID"
x11_wait_exit 5
[ "${APP_STATUS:-running}" = 0 ] && [ "$(x11_save_size)" = 24 ]
check "... and SIGTERM still ends it with its save (${APP_STATUS:-still running}, $(x11_save_size) bytes)" $?

x11_finish
