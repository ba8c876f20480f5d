#!/bin/sh
# x11_save_place.sh - where the real Linux program puts its save, in Xvfb with
# openbox, each run ended by Esc:
#   installed   the program in <prefix>/bin with the menu entry in
#               <prefix>/share/applications, run by root, who may write that
#               folder: the save goes to $XDG_STATE_HOME/purrlix/, none beside it
#   portable    the same program in a folder of its own: the save beside it
#   refused     run as nobody from a folder of its own whose tib.dat stays
#               writable while the folder stops taking new files: the save goes
#               to $XDG_STATE_HOME/purrlix/; with no per-user folder either, a
#               line on standard error says the cat was not saved
#   no opener   WEBSITE with no xdg-open on the PATH says so on standard error
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# run_from FOLDER [RUNNER...]: starts FOLDER/purrlix with the environment set
# beforehand, as APP_PID, its standard error in $X11_WORK/stderr.txt.
run_from() {
    folder=$1
    shift
    (cd / && exec "$@" env PATH="$X11_WORK/path" HOME="$RUN_HOME" ${RUN_STATE:+XDG_STATE_HOME="$RUN_STATE"} \
        "$folder/purrlix" 2>"$X11_WORK/stderr.txt") &
    APP_PID=$!
    x11_wait_window
}

size_of() { if [ -f "$1" ]; then wc -c <"$1" | tr -d ' '; else echo 0; fi; }

x11_start_desktop
mkdir -p "$X11_WORK/path"
# nobody runs programs from in here too.
chmod 0755 "$X11_WORK"

# ---- installed, run by root ----
if [ "$(id -u)" = 0 ]; then
    PREFIX=$X11_WORK/prefix
    mkdir -p "$PREFIX/bin" "$PREFIX/share/applications" "$X11_WORK/state"
    cp "$X11_PROGRAM" "$PREFIX/bin/purrlix"
    cp "$X11_ROOT/assets/purrlix.desktop" "$PREFIX/share/applications/purrlix.desktop"
    RUN_HOME=$X11_WORK/home RUN_STATE=$X11_WORK/state
    run_from "$PREFIX/bin"
    [ -n "$APP_WINDOW" ]
    check "the installed program's window appears" $?
    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
    [ "$(size_of "$X11_WORK/state/purrlix/tib.dat")" = 24 ]
    check "its save is in \$XDG_STATE_HOME/purrlix/ ($(size_of "$X11_WORK/state/purrlix/tib.dat") bytes)" $?
    [ ! -e "$PREFIX/bin/tib.dat" ]
    check "... and nothing is written beside it, though root may write there" $?

    # ---- the same program in a folder of its own ----
    PORTABLE=$X11_WORK/portable
    mkdir -p "$PORTABLE"
    cp "$X11_PROGRAM" "$PORTABLE/purrlix"
    run_from "$PORTABLE"
    x11_press_escape
    [ "$(size_of "$PORTABLE/tib.dat")" = 24 ]
    check "a program in a folder of its own saves beside itself ($(size_of "$PORTABLE/tib.dat") bytes)" $?
else
    echo "skip - the installed and portable runs want root, who may write the installed folder"
fi

# ---- a folder that refuses the save, run as nobody ----
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
    xhost +si:localuser:nobody >/dev/null 2>&1
    for case in "state" "none"; do
        OWN=$X11_WORK/own-$case
        mkdir -p "$OWN"
        cp "$X11_PROGRAM" "$OWN/purrlix"
        printf 'keepkeepkeepkeepkeepkeep' >"$OWN/tib.dat"
        chown nobody "$OWN" "$OWN/tib.dat"
        RUN_HOME=/nonexistent RUN_STATE=""
        if [ "$case" = state ]; then
            RUN_STATE=$X11_WORK/state-nobody
            mkdir -p "$RUN_STATE"
            chown nobody "$RUN_STATE"
        fi
        run_from "$OWN" setpriv --reuid=nobody --regid=nogroup --clear-groups
        [ -n "$APP_WINDOW" ]
        check "$case: the window appears" $?
        chmod 0555 "$OWN"
        x11_press_escape
        [ "$(cat "$OWN/tib.dat")" = keepkeepkeepkeepkeepkeep ]
        check "$case: the file beside the program is as it was" $?
        if [ "$case" = state ]; then
            [ "$(size_of "$RUN_STATE/purrlix/tib.dat")" = 24 ]
            check "the save went to \$XDG_STATE_HOME/purrlix/ instead ($(size_of "$RUN_STATE/purrlix/tib.dat") bytes)" $?
            ! grep -q "could not be saved" "$X11_WORK/stderr.txt"
            check "... and nothing is said" $?
        else
            grep -q "could not be saved" "$X11_WORK/stderr.txt"
            check "with nowhere to save, standard error says so: $(head -c 160 "$X11_WORK/stderr.txt")" $?
        fi
        chmod 0755 "$OWN"
    done
else
    echo "skip - the refused folder wants root (to run as nobody) and setpriv"
fi

# ---- WEBSITE without an opener ----
PORTABLE=$X11_WORK/site
mkdir -p "$PORTABLE"
cp "$X11_PROGRAM" "$PORTABLE/purrlix"
# The page WEBSITE opens when the build names no web address.
cp "$(dirname "$X11_PROGRAM")/purrlix.html" "$PORTABLE/purrlix.html"
RUN_HOME=$X11_WORK/home RUN_STATE=""
run_from "$PORTABLE"
said=1
attempt=0
while [ $attempt -lt 3 ] && [ $said -ne 0 ]; do
    attempt=$((attempt + 1))
    x11_wait_top 10 $(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))
    x11_wait_still 5
    x11_find_cat "$APP_WINDOW" 136 183
    [ -n "$CAT_X" ] || continue
    xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
    sleep 0.15
    xdotool mouseup 3
    sleep 0.4
    x11_geometry "$APP_WINDOW"
    xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 78 + 8))
    sleep 0.2
    x11_click 1
    sleep 0.5
    grep -q "xdg-open was not found" "$X11_WORK/stderr.txt"
    said=$?
done
check "WEBSITE with no xdg-open says so: $(head -c 160 "$X11_WORK/stderr.txt")" $said
x11_press_escape

x11_finish
