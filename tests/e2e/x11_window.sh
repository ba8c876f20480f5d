#!/bin/sh
# x11_window.sh - build/linux/purrlix in Xvfb with openbox, on a bare desktop.
#
# The window appears titled "purrlix", 200 x 200, kept above, out of the task
# bar, with its process id and class, and cut by its shape to less than the
# square; the cat falls and the window settles with its top at the work area's
# height - 184; a close request from the window manager (Alt+F4) is ignored;
# Esc, held while the window is active, ends the program with exit code 0 and
# a 24-byte save beside it. A plain X11 session maps neither libwayland-client
# nor libsystemd: the program loads them only for a Wayland compositor.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT
# A bare X11 desktop, even when the test is run from inside a Wayland one.
unset WAYLAND_DISPLAY

x11_start_desktop
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears, titled purrlix" $?
[ -n "$APP_WINDOW" ] || x11_finish

x11_geometry "$APP_WINDOW"
[ "$WIN_W" = 200 ] && [ "$WIN_H" = 200 ]
check "the window is 200 x 200 (${WIN_W} x ${WIN_H})" $?

props=$(xprop -id "$APP_WINDOW")
echo "$props" | grep '^_NET_WM_STATE(ATOM)' | grep -q '_NET_WM_STATE_ABOVE'
check "the window is kept above (_NET_WM_STATE_ABOVE)" $?
echo "$props" | grep '^_NET_WM_STATE(ATOM)' | grep -q '_NET_WM_STATE_SKIP_TASKBAR'
check "the window stays out of the task bar" $?
echo "$props" | grep -q "^_NET_WM_PID(CARDINAL) = $APP_PID\$"
check "_NET_WM_PID is the program's process" $?
echo "$props" | grep -q '^WM_CLASS(STRING) = "purrlix", "purrlix"'
check "WM_CLASS is purrlix" $?
echo "$props" | grep -q '^WM_NAME(STRING) = "purrlix"' && echo "$props" | grep -q '^_NET_WM_NAME(UTF8_STRING) = "purrlix"'
check "WM_NAME and _NET_WM_NAME are purrlix" $?
echo "$props" | grep -q '^_MOTIF_WM_HINTS.* = 0x2, 0x0'
check "no decorations are asked for (Motif hints)" $?

floor=$(x11_work_area_height)
expected=$((floor - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 10 "$expected"
check "the cat falls and the window settles with its top at $expected (at ${WIN_Y})" $?

# By now the program has opened its session and drawn, moved and shaped the
# window many times over.
mapped=$(grep -oE 'lib(wayland-client|systemd)[^ ]*' "/proc/$APP_PID/maps" | sort -u | tr '\n' ' ')
[ -z "$mapped" ]
check "a plain X11 session maps neither libwayland-client nor libsystemd (${mapped:-none})" $?

extents=$(xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {print $4}')
[ -n "$extents" ] && [ "$extents" != "200x200+0+0" ]
check "the shape is less than the square (extents ${extents:-none})" $?

# No magenta reaches the screen: the colour key is cut out, not painted.
magenta=$(x11_pixels "$WIN_X" "$WIN_Y" 200 $((800 - WIN_Y < 200 ? 800 - WIN_Y : 200)) | awk '$1 > 240 && $2 < 16 && $3 > 240' | wc -l)
[ "$magenta" -eq 0 ]
check "no magenta pixel is on the screen ($magenta)" $?

xdotool windowactivate --sync "$APP_WINDOW" 2>/dev/null
xdotool key alt+F4
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null
check "a close request (Alt+F4) is ignored" $?

x11_press_escape
[ "${APP_STATUS:-running}" = 0 ]
check "Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
[ "$(x11_save_size)" = 24 ]
check "a 24-byte tib.dat is written beside the program ($(x11_save_size) bytes)" $?

x11_finish
