#!/bin/sh
# x11_managers.sh - the cat under the window managers people run, not only
# openbox: xfwm4, mutter, kwin, metacity, fluxbox and icewm (X11_MANAGERS
# picks others). Several of them hold a normal window inside the screen; the
# cat's window goes exactly where the program puts it under every one.
#
# Under each: the window's top settles at the work area's bottom - 184 (616 on
# the 800 px screen where no panel takes room); a throw lands on the same
# floor; an xterm opened after the cat, below it, is ground for a cat dropped
# above it (fluxbox lists windows in mapping order, not stacking order); a
# drag above the screen's top carries the window above 0; a click on the cat
# gives it the keyboard, and Esc ends the program.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

X11_MANAGERS=${X11_MANAGERS:-xfwm4 mutter kwin metacity fluxbox icewm}
XTERM_TOP=420

under() {
    X11_WM=$1
    x11_start_desktop
    x11_start_app
    [ -n "$APP_WINDOW" ]
    check "$X11_WM: the program's window appears" $?
    [ -n "$APP_WINDOW" ] || return
    floor=$(x11_work_area_height)
    expected=$((floor - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$expected"
    check "$X11_WM: the cat stands on the floor: window top $expected (at ${WIN_Y})" $?

    # A throw to the right from the middle of the screen lands on the floor.
    if x11_press_cat; then
        x11_carry_to 500 300 0.05
        sleep 0.3
        CAT_X=500
        CAT_Y=300
        x11_carry_to 700 280 0.01
        xdotool mouseup 1
        x11_wait_top 10 "$expected"
        check "$X11_WM: the thrown cat lands on the floor (top ${WIN_Y})" $?
    else
        check "$X11_WM: a pixel of the cat is found to throw it" 1
    fi

    # An xterm opened now, under where the cat is dropped.
    xterm -geometry 200x20+0+$XTERM_TOP -bg '#30507a' -fg white -T ground -e sh -c 'sleep 600' 2>/dev/null &
    XTERM_PID=$!
    EXTRA_PIDS="$EXTRA_PIDS $XTERM_PID"
    ground=""
    i=0
    while [ -z "$ground" ] && [ $i -lt 100 ]; do
        sleep 0.05
        ground=$(xdotool search --pid "$XTERM_PID" 2>/dev/null | head -n 1)
        i=$((i + 1))
    done
    sleep 1
    # The drag goes above the screen's top, then drops the cat above the xterm.
    if [ -n "$ground" ] && x11_press_cat; then
        x11_carry_to 600 20 0.05
        sleep 0.3
        x11_geometry "$APP_WINDOW"
        [ "$WIN_Y" -lt -100 ]
        check "$X11_WM: a drag above the top carries the window above 0 (top ${WIN_Y})" $?
        CAT_X=600
        CAT_Y=20
        x11_carry_to 600 150 0.05
        sleep 0.5
        xdotool mouseup 1
        x11_geometry "$ground"
        frame_top=$(xprop -id "$ground" _NET_FRAME_EXTENTS | awk -F'[=,]' '{gsub(/ /, ""); print $4 + 0}')
        on_xterm=$((WIN_Y - frame_top - X11_STAND_TO_WINDOW_TOP))
        x11_wait_top 10 "$on_xterm"
        check "$X11_WM: the cat dropped above the xterm opened after it lands on it: top $on_xterm (at ${WIN_Y})" $?
    else
        check "$X11_WM: the xterm appears and a pixel of the cat is found to drag it" 1
    fi

    # A person's click on the cat, then Esc: no window manager is asked to focus it.
    if x11_press_cat; then
        xdotool mouseup 1
        sleep 0.3
        xdotool keydown Escape
        sleep 0.2
        xdotool keyup Escape
        x11_wait_exit 5
        [ "${APP_STATUS:-x}" = 0 ]
        check "$X11_WM: after a click on the cat, Esc ends the program (${APP_STATUS:-still running})" $?
    else
        check "$X11_WM: a pixel of the cat is found to click" 1
    fi
    x11_end_desktop
}

for manager in $X11_MANAGERS; do under "$manager"; done
x11_finish
