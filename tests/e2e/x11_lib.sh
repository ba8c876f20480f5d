#!/bin/sh
# x11_lib.sh - what the X11 end-to-end tests share: a private X server with a
# window manager (openbox, or X11_WM: xfwm4, mutter, kwin, metacity, fluxbox, icewm), the real build/linux/purrlix started from a fresh folder,
# window geometry, screen pixels, pressing and carrying the cat, checks and the
# clean-up by process id.
#
# Sourced by tests/e2e/x11_*.sh. Run on its own (as `make e2e` does with every
# script here) it only defines functions and succeeds.

X11_ROOT=${X11_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
X11_PROGRAM=$X11_ROOT/build/linux/purrlix
X11_OUT=$X11_ROOT/build/e2e
# The window's top once the cat stands: the standing line is 48 px above the
# ground and the 64 px cell sits at the bottom of the 200 px window.
X11_STAND_TO_WINDOW_TOP=184

XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
EXTRA_PIDS=""
X11_WORK=""
X11_FAILED=0

x11_cleanup() {
    for p in $APP_PID $EXTRA_PIDS $OPENBOX_PID $XVFB_PID; do kill "$p" 2>/dev/null; done
    for p in $APP_PID $EXTRA_PIDS $OPENBOX_PID $XVFB_PID; do wait "$p" 2>/dev/null; done
    [ -n "$X11_WORK" ] && rm -rf "$X11_WORK"
}

# Ends the desktop and all it ran, so that a script may start another afresh.
x11_end_desktop() {
    x11_cleanup
    APP_PID=""
    EXTRA_PIDS=""
    OPENBOX_PID=""
    XVFB_PID=""
    X11_WORK=""
}

# check NAME STATUS: reports one check; the script fails at the end if any failed.
check() {
    if [ "$2" -eq 0 ]; then
        echo "ok   - $1"
    else
        echo "FAIL - $1"
        X11_FAILED=1
    fi
}

x11_finish() {
    if [ "$X11_FAILED" -ne 0 ]; then exit 1; fi
    exit 0
}

# An X server on a display number it picks itself, and the window manager
# X11_WM (openbox when unset) on it.
x11_start_desktop() {
    X11_WM=${X11_WM:-openbox}
    case $X11_WM in
    kwin) wm_command=kwin_x11 ;;
    *) wm_command=$X11_WM ;;
    esac
    for tool in Xvfb "$wm_command" dbus-run-session xdotool xwininfo xprop import od awk; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "FAIL - $tool is not installed (make deps)"
            exit 1
        fi
    done
    if [ ! -x "$X11_PROGRAM" ]; then
        echo "FAIL - $X11_PROGRAM is missing (make linux)"
        exit 1
    fi
    mkdir -p "$X11_OUT"
    X11_WORK=$(mktemp -d /tmp/purrlix-x11.XXXXXX)
    Xvfb -displayfd 3 -br -screen 0 1280x800x24 -nolisten tcp 3>"$X11_WORK/display" 2>/dev/null &
    XVFB_PID=$!
    i=0
    while [ ! -s "$X11_WORK/display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    DISPLAY=:$(cat "$X11_WORK/display")
    export DISPLAY
    # The window manager with an empty home: the system's own configuration,
    # nobody's settings. fluxbox would open a window to say it cannot set a
    # wallpaper. The desktop ones read their settings over a session bus, and
    # would start an accessibility bus that outlives the test.
    mkdir -p "$X11_WORK/home/.fluxbox"
    echo 'background: none' >"$X11_WORK/home/.fluxbox/overlay"
    NO_AT_BRIDGE=1
    GTK_A11Y=none
    export NO_AT_BRIDGE GTK_A11Y
    case $X11_WM in
    openbox) HOME=$X11_WORK/home openbox >/dev/null 2>&1 & ;;
    mutter) HOME=$X11_WORK/home dbus-run-session mutter --x11 >/dev/null 2>&1 & ;;
    xfwm4) HOME=$X11_WORK/home dbus-run-session xfwm4 --compositor="${X11_XFWM4_COMPOSITOR:-off}" >/dev/null 2>&1 & ;;
    *) HOME=$X11_WORK/home dbus-run-session "$wm_command" >/dev/null 2>&1 & ;;
    esac
    OPENBOX_PID=$!
    i=0
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 300 ]; do
        sleep 0.05
        i=$((i + 1))
    done
    # The others announce themselves before they are done starting.
    [ "$X11_WM" = openbox ] || sleep 1
}

# Starts a copy of the program in a fresh folder (its save lands there) and
# waits for its window: APP_DIR, APP_PID, APP_WINDOW. With X11_SEED_SAVE set, that
# file is the save it starts from.
x11_start_app() {
    APP_DIR=$X11_WORK/app
    mkdir -p "$APP_DIR"
    cp "$X11_PROGRAM" "$APP_DIR/purrlix"
    # A test may hand the cat a save file of its own (X11_SEED_SAVE) to start from.
    if [ -n "${X11_SEED_SAVE:-}" ]; then cp "$X11_SEED_SAVE" "$APP_DIR/tib.dat"; fi
    (cd "$APP_DIR" && exec ./purrlix 2>"$APP_DIR/stderr.txt") &
    APP_PID=$!
    x11_wait_window
}

# Waits up to 5 s for the window of the program running as APP_PID: APP_WINDOW,
# empty when none appeared.
x11_wait_window() {
    APP_WINDOW=""
    i=0
    while [ -z "$APP_WINDOW" ] && [ $i -lt 100 ]; do
        sleep 0.05
        APP_WINDOW=$(xdotool search --pid "$APP_PID" --name '^purrlix$' 2>/dev/null | head -n 1)
        i=$((i + 1))
    done
}

# Esc as a person presses it, with the window active (the program only sees
# the key then); then waits up to 5 s for the end, as x11_wait_exit does.
x11_press_escape() {
    # A window manager may refuse to activate a dock: give up waiting for it.
    timeout 3 xdotool windowactivate --sync "$APP_WINDOW" 2>/dev/null
    timeout 3 xdotool windowfocus --sync "$APP_WINDOW" 2>/dev/null
    xdotool keydown Escape
    sleep 0.2
    xdotool keyup Escape
    x11_wait_exit 5
}

# Waits up to SECONDS for the program to end; APP_STATUS is its exit code, or
# empty while it still runs.
x11_wait_exit() {
    APP_STATUS=""
    i=0
    limit=$(($1 * 20))
    while kill -0 "$APP_PID" 2>/dev/null && [ $i -lt "$limit" ]; do sleep 0.05; i=$((i + 1)); done
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        wait "$APP_PID"
        APP_STATUS=$?
        APP_PID=""
    fi
}

# WIN_X WIN_Y WIN_W WIN_H of a window, in root coordinates.
x11_geometry() {
    eval "$(xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {print "WIN_X=" $4}
        /Absolute upper-left Y/ {print "WIN_Y=" $4}
        /^ *Width:/ {print "WIN_W=" $2}
        /^ *Height:/ {print "WIN_H=" $2}')"
}

# The work area's height from _NET_WORKAREA (the screen's when absent, as
# under kwin, where xprop says "not found").
x11_work_area_height() {
    xprop -root _NET_WORKAREA 2>/dev/null | awk -F'[=,]' '/^_NET_WORKAREA\(CARDINAL\)/ {gsub(/ /, ""); print $5; found=1}
        END {if (!found) print 800}'
}

# Waits up to SECONDS for the window's top to stay at TOP for half a second;
# returns 0 when it did. WIN_* hold the last geometry.
x11_wait_top() {
    i=0
    still=0
    limit=$(($1 * 10))
    while [ $i -lt "$limit" ]; do
        x11_geometry "$APP_WINDOW"
        if [ "${WIN_Y:-x}" = "$2" ]; then still=$((still + 1)); else still=0; fi
        [ $still -ge 5 ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Waits up to 10 s for a window of process PID to be shown (viewable):
# CLIENT_WINDOW, empty when none was.
x11_wait_client() {
    CLIENT_WINDOW=""
    i=0
    while [ -z "$CLIENT_WINDOW" ] && [ $i -lt 200 ]; do
        for w in $(xdotool search --pid "$1" 2>/dev/null); do
            if xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then CLIENT_WINDOW=$w; fi
        done
        [ -n "$CLIENT_WINDOW" ] || sleep 0.05
        i=$((i + 1))
    done
}

# The top row of a client window a user sees, in root coordinates:
# VISIBLE_TOP, its client top less the window manager's frame above it, or
# with GTK's client-side shadow inside it left out. VISIBLE_LEFT likewise.
x11_visible_top() {
    x11_geometry "$1"
    eval "$(xprop -id "$1" _NET_FRAME_EXTENTS _GTK_FRAME_EXTENTS 2>/dev/null | awk -F'[=,]' '
        /^_NET_FRAME_EXTENTS\(CARDINAL\)/ {gsub(/ /, ""); print "frame_left=" $2 "; frame_top=" $4}
        /^_GTK_FRAME_EXTENTS\(CARDINAL\)/ {gsub(/ /, ""); print "shadow_left=" $2 "; shadow_top=" $4}')"
    VISIBLE_TOP=$((WIN_Y - ${frame_top:-0} + ${shadow_top:-0}))
    VISIBLE_LEFT=$((WIN_X - ${frame_left:-0} + ${shadow_left:-0}))
    unset frame_top frame_left shadow_top shadow_left
}

# One past the cat's lowest opaque row in root coordinates, from the bounding
# shape of its window (the shape is the drawn pixels): FEET_ROW; empty when
# the window shows nothing.
x11_feet_row() {
    x11_geometry "$APP_WINDOW"
    FEET_ROW=$(xwininfo -shape -id "$APP_WINDOW" 2>/dev/null | awk -v y0="$WIN_Y" '
        /Window shape extents/ {split($4, s, /[x+]/); if (s[2] > 0) print y0 + s[4] + s[2]}')
}

# Raw RGB bytes of a screen rectangle, one "r g b" line per pixel, row by row.
x11_pixels() {
    import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3
}

# A bright pixel of the cat (fur, eyes or white) inside the window's rows
# FIRST_ROW..LAST_ROW against a dark background: CAT_X, CAT_Y in root
# coordinates, the one nearest the cell's middle column; empty when none.
x11_find_cat() {
    x11_geometry "$APP_WINDOW"
    rows=$(($3 - $2 + 1))
    eval "$(x11_pixels "$WIN_X" $((WIN_Y + $2)) 200 "$rows" | awk -v x0="$WIN_X" -v y0=$((WIN_Y + $2)) '
        { i = NR - 1; x = i % 200; y = int(i / 200)
          if ($1 + $2 + $3 > 150) { d = (x - 100) * (x - 100); if (!found || d < best) { best = d; bx = x; by = y; found = 1 } } }
        END { if (found) print "CAT_X=" x0 + bx "; CAT_Y=" y0 + by; else print "CAT_X=; CAT_Y=" }')"
}

# A person's click: press, hold about 150 ms, release.
x11_click() {
    xdotool mousedown "$1"
    sleep 0.15
    xdotool mouseup "$1"
}

# The size of the save file beside the program copy, or 0.
x11_save_size() {
    if [ -f "$APP_DIR/tib.dat" ]; then wc -c <"$APP_DIR/tib.dat" | tr -d ' '; else echo 0; fi
}

# Waits up to SECONDS until the window has stayed in one place for 0.3 s, so
# that a pixel found on the screen is still the cat when it is pressed.
x11_wait_still() {
    i=0
    still=0
    last=""
    while [ $i -lt $(($1 * 10)) ] && [ $still -lt 3 ]; do
        x11_geometry "$APP_WINDOW"
        if [ "$WIN_X,$WIN_Y" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last="$WIN_X,$WIN_Y"
        sleep 0.1
        i=$((i + 1))
    done
}

# A bright pixel of the cat in the window's rows 136..183, from the window's
# own picture: a compositor's picture of the screen can lag behind the cat.
# CAT_X, CAT_Y in root coordinates, nearest the middle column; empty when none.
x11_find_own_cat() {
    x11_geometry "$APP_WINDOW"
    eval "$(import -window "$APP_WINDOW" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk -v x0="$WIN_X" -v y0="$WIN_Y" '
        { i = NR - 1; x = i % 200; y = int(i / 200)
          key = $1 > 200 && $2 < 60 && $3 > 200
          if (y >= 136 && y <= 183 && !key && $1 + $2 + $3 > 150) {
              d = (x - 100) * (x - 100); if (!found || d < best) { best = d; bx = x; by = y; found = 1 } } }
        END { if (found) print "CAT_X=" x0 + bx "; CAT_Y=" y0 + by; else print "CAT_X=; CAT_Y=" }')"
}

# Presses the left button on a bright pixel of the cat once its window stands
# still, and sees the window follow a small move of the cursor (a cat that
# set off just then is tried again); false when it never held. CAT_X, CAT_Y:
# where the cursor holds it.
x11_press_cat() {
    for attempt in 1 2 3; do
        x11_wait_still 5
        x11_find_own_cat
        [ -n "$CAT_X" ] || continue
        xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 1
        sleep 0.2
        x11_geometry "$APP_WINDOW"
        held_y=$WIN_Y
        CAT_Y=$((CAT_Y - 40))
        xdotool mousemove "$CAT_X" "$CAT_Y"
        sleep 0.3
        x11_geometry "$APP_WINDOW"
        [ "$WIN_Y" -le $((held_y - 30)) ] && return 0
        echo "# ${X11_WM:-}: press $attempt at $CAT_X,$((CAT_Y + 40)) did not hold the cat"
        xdotool mouseup 1
        sleep 0.5
    done
    return 1
}

# Moves the held cursor from CAT_X, CAT_Y to X, Y in ten steps DELAY s apart.
x11_carry_to() {
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((CAT_X + ($1 - CAT_X) * step / 10)) $((CAT_Y + ($2 - CAT_Y) * step / 10))
        sleep "$3"
    done
}
