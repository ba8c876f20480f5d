#!/bin/sh
# x11_late_client.sh - a window manager that maps a new window's frame before
# it gives the client its WM_STATE (mutter does, by about a tenth of a second):
# the frame, read in that gap as holding no client, is ground once the client
# is listed. late_manager.c stretches the gap to half a second, so that the
# cat's survey always reads the frame in it.
#
# The cat stands on the floor; an xterm is opened and managed late; the cat
# dragged above it and dropped lands on it: window top = the xterm's top - 184.
# Then again with the client listed as its frame is mapped, before its
# WM_STATE: nothing on the root tells of the WM_STATE that follows, and the
# frame is ground all the same.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

XTERM_TOP=420

if ! command -v cc >/dev/null 2>&1; then
    echo "FAIL - no C compiler (cc) for the window manager helper"
    exit 1
fi
mkdir -p "$X11_OUT"
cc -O2 -o "$X11_OUT/late_manager" "$X11_ROOT/tests/e2e/late_manager.c" -lX11
check "the window manager helper builds" $?
[ -x "$X11_OUT/late_manager" ] || x11_finish

# One run under the manager MANAGER; LABEL heads its checks.
late_case() {
    X11_WM=$1
    x11_start_desktop
    x11_start_app
    [ -n "$APP_WINDOW" ]
    check "$2the program's window appears" $?
    [ -n "$APP_WINDOW" ] || return
    x11_wait_top 10 $((800 - X11_STAND_TO_WINDOW_TOP))
    check "$2the cat stands on the floor: window top $((800 - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?

    xterm -geometry 240x20+0+$XTERM_TOP -bg '#30507a' -fg white -T ground -e sh -c 'sleep 600' 2>/dev/null &
    XTERM_PID=$!
    EXTRA_PIDS="$EXTRA_PIDS $XTERM_PID"
    # Waits for the client's WM_STATE: the manager has listed it by then.
    ground=""
    i=0
    while [ $i -lt 100 ]; do
        sleep 0.05
        ground=$(xdotool search --pid "$XTERM_PID" 2>/dev/null | head -n 1)
        [ -n "$ground" ] && xprop -id "$ground" WM_STATE 2>/dev/null | grep -q 'window state' && break
        i=$((i + 1))
    done
    [ -n "$ground" ]
    check "$2the xterm appears and is managed" $?
    sleep 0.5

    if [ -n "$ground" ] && x11_press_cat; then
        x11_carry_to 600 150 0.05
        sleep 0.5
        xdotool mouseup 1
        x11_geometry "$ground"
        on_xterm=$((WIN_Y - X11_STAND_TO_WINDOW_TOP))
        x11_wait_top 10 "$on_xterm"
        check "$2the cat dropped above the late-managed xterm lands on it: top $on_xterm (at ${WIN_Y})" $?
    else
        check "$2a pixel of the cat is found to drag it" 1
    fi
}

late_case "$X11_OUT/late_manager" ""
x11_end_desktop
# The same manager, listing the client before it gives it WM_STATE.
printf '#!/bin/sh\nexec "%s" 500 list-first\n' "$X11_OUT/late_manager" >"$X11_OUT/late_manager_list_first"
chmod +x "$X11_OUT/late_manager_list_first"
late_case "$X11_OUT/late_manager_list_first" "listed first: "
x11_finish
