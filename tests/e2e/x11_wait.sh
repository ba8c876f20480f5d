#!/bin/sh
# x11_wait.sh - the frame wait of the X11 backend (waitForInput) in Xvfb with
# openbox, through build/linux/x11_wait_probe: another program's relative
# motion, its warp over the desktop and into a window that takes the motion
# itself (found by the pointer's poll), a window mapped, a window below
# retitled and raised, and the work area changed each end a wait long before
# its deadline; nothing at all, and the window's own moves, end none.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

PROBE=$X11_ROOT/build/linux/x11_wait_probe
if [ ! -x "$PROBE" ]; then
    echo "FAIL - $PROBE is missing (make linux)"
    exit 1
fi
x11_start_desktop
"$PROBE"
check "every wait ends as it should" $?
x11_finish
