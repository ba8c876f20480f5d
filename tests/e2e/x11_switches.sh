#!/bin/sh
# x11_switches.sh - the real Linux program leaves the pointer alone when asked,
# in Xvfb with openbox. The pointer is put just above the standing cat's head,
# where it is batted at, and put back there after each move:
#   plain           the cat moves the pointer (a bat or a catch) within 20 s
#   --gentle, PURRLIX_GENTLE=1   for 20 s the pointer stays where it was put
#   --bogus         named on standard error, exit code 2
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

# The cat's middle in window pixels while it stands.
CAT_MIDDLE_X=100
CAT_MIDDLE_Y=168

pointer_at() { eval "$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^X=/POINTER_X=/p; s/^Y=/POINTER_Y=/p')"; }

# start_with VARIABLE=VALUE|- ARGUMENT|-: the program from a folder of its own.
start_with() {
    APP_DIR=$X11_WORK/app
    mkdir -p "$APP_DIR"
    cp "$X11_PROGRAM" "$APP_DIR/purrlix"
    set -- "$1" "$2"
    (cd "$APP_DIR" && if [ "$1" != - ]; then export "$1"; fi &&
        if [ "$2" != - ]; then exec ./purrlix "$2"; else exec ./purrlix; fi) 2>"$APP_DIR/stderr.txt" &
    APP_PID=$!
    x11_wait_window
}

# watch_pointer SECONDS: the pointer put above the cat's head, again whenever it
# was moved or the cat walked off; MOVED=1 once something other than this
# script moved it.
watch_pointer() {
    MOVED=0
    i=0
    px=-1
    py=-1
    while [ $i -lt $(($1 * 10)) ] && [ $MOVED -eq 0 ]; do
        pointer_at
        if [ "$POINTER_X,$POINTER_Y" != "$px,$py" ] && [ $px -ge 0 ]; then
            MOVED=1
            MOVED_TO="$POINTER_X,$POINTER_Y from $px,$py"
            break
        fi
        x11_geometry "$APP_WINDOW"
        nx=$((WIN_X + CAT_MIDDLE_X))
        ny=$((WIN_Y + CAT_MIDDLE_Y - 20))
        dx=$((nx - px)); [ $dx -lt 0 ] && dx=$((-dx))
        if [ $px -lt 0 ] || [ $dx -gt 24 ]; then
            xdotool mousemove "$nx" "$ny"
            px=$nx
            py=$ny
        fi
        sleep 0.1
        i=$((i + 1))
    done
}

x11_start_desktop
for run in "- -" "- --gentle" "PURRLIX_GENTLE=1 -"; do
    set -- $run
    name="plain"
    [ "$1" != - ] && name=$1
    [ "$2" != - ] && name=$2
    start_with "$1" "$2"
    [ -n "$APP_WINDOW" ]
    check "$name: the window appears" $?
    [ -n "$APP_WINDOW" ] || continue
    x11_wait_top 10 $(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))
    check "$name: the cat stands on the floor" $?
    x11_wait_still 5
    watch_pointer 20
    if [ "$name" = plain ]; then
        [ $MOVED -eq 1 ]
        check "plain: the cat moves the pointer resting above its head (${MOVED_TO:-not moved in 20 s})" $?
    else
        [ $MOVED -eq 0 ]
        check "$name: for 20 s the pointer stays where it was put (${MOVED_TO:-not moved})" $?
    fi
    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "$name: Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
    MOVED_TO=""
done

"$X11_PROGRAM" --bogus 2>"$X11_WORK/bogus.txt" >/dev/null
status=$?
[ $status -eq 2 ] && grep -q "unknown argument '--bogus'" "$X11_WORK/bogus.txt"
check "--bogus is named on standard error, exit code $status" $?

x11_finish
