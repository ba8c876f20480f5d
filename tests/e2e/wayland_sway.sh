#!/bin/sh
# wayland_sway.sh - the cat in a sway session, through Xwayland: a headless
# sway (its headless backend, pixman, no input devices but a virtual pointer
# of tests/e2e/sway_pointer.c standing for the mouse) with a bar at the
# bottom, a native Wayland terminal (foot) and an X11 one (xterm) floating as
# ground, and the real program started on sway's Xwayland with sway's socket.
#
# Checked: the cat lands on the native window, whose rectangle only sway's
# IPC tells; it walks after the pointer put over the native terminal, which
# only sway knows, probed through a moment's transparent overlay, and over
# the X11 terminal, where no probe is made; and when it
# bats a pointer resting above its head, sway's own cursor moves, not only
# Xwayland's idea of it.
#
# sway refuses to run as root: as root the script runs sway and every client
# as an unprivileged user of its own (purrlixsway, made with useradd when
# missing); as anyone else, as that user.
X11_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$X11_ROOT/tests/e2e/x11_lib.sh"

for tool in sway swaymsg foot xterm Xwayland xdotool xwininfo xhost cc setpriv /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL - $tool is not installed (make deps)"
        exit 1
    fi
done
if [ ! -x "$X11_PROGRAM" ]; then
    echo "FAIL - $X11_PROGRAM is missing (make linux)"
    exit 1
fi
trap x11_cleanup EXIT
mkdir -p "$X11_OUT"
X11_WORK=$(mktemp -d /tmp/purrlix-sway.XXXXXX)
chmod 755 "$X11_WORK"
if ! cc -O2 -o "$X11_WORK/sway_pointer" "$X11_ROOT/tests/e2e/sway_pointer.c" -lwayland-client; then
    echo "FAIL - the pointer helper does not build (libwayland-dev: make deps)"
    exit 1
fi

AS=""
if [ "$(id -u)" -eq 0 ]; then
    id purrlixsway >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin purrlixsway
    AS="setpriv --reuid=$(id -u purrlixsway) --regid=$(id -g purrlixsway) --clear-groups"
    chown purrlixsway "$X11_WORK"
fi
RUNTIME=$X11_WORK/runtime
mkdir -m 700 "$RUNTIME"
[ -n "$AS" ] && chown purrlixsway "$RUNTIME"

# A 23 px bar at the bottom; the terminals float where the test puts them:
# the native one as wide as the screen (wherever the cat starts, it is
# above it), the X11 one later, higher up, away from the cat's line.
cat >"$X11_WORK/config" <<'EOF'
output HEADLESS-1 resolution 1280x800 position 0 0
xwayland force
default_border normal 2
default_floating_border normal 2
bar {
    position bottom
}
for_window [title="^ground$"] floating enable, resize set 1280 200, move position 0 560
for_window [title="^xground$"] floating enable, move position 900 260
EOF

# as_user COMMAND...: runs it as the session's user, in the session's environment.
as_user() {
    $AS env -i HOME="$X11_WORK" XDG_RUNTIME_DIR="$RUNTIME" PATH=/usr/bin:/bin \
        ${WAYLAND_NAME:+WAYLAND_DISPLAY=$WAYLAND_NAME} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} \
        ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
# as_user_exec COMMAND...: the same in place of the (sub)shell, so that a
# background job's $! is the command's own process, which the clean-up ends.
as_user_exec() {
    exec $AS env -i HOME="$X11_WORK" XDG_RUNTIME_DIR="$RUNTIME" PATH=/usr/bin:/bin \
        ${WAYLAND_NAME:+WAYLAND_DISPLAY=$WAYLAND_NAME} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} \
        ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK WAYLAND_NAME
# From a folder the session's user may enter: what sway starts inherits it,
# and a clone in a folder only its owner enters would stop the terminal.
(cd "$X11_WORK" && as_user_exec env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -d -c "$X11_WORK/config" >"$X11_WORK/sway.txt" 2>&1) &
SWAY_PID=$!
EXTRA_PIDS=$SWAY_PID
i=0
while [ -z "${SWAYSOCK:-}" ] && [ $i -lt 200 ] && kill -0 "$SWAY_PID" 2>/dev/null; do
    sleep 0.05
    SWAYSOCK=$(ls "$RUNTIME"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    i=$((i + 1))
done
if [ -z "${SWAYSOCK:-}" ]; then
    echo "FAIL - sway did not start; its last words:"
    tail -n 5 "$X11_WORK/sway.txt"
    exit 1
fi
export SWAYSOCK
WAYLAND_NAME=$(cd "$RUNTIME" && ls wayland-* | grep -v lock | head -n 1)
# sway's Xwayland takes the first free display number: ask sway's own children.
swaymsg -q exec "echo \$DISPLAY >$X11_WORK/display"
i=0
while [ ! -s "$X11_WORK/display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
DISPLAY=$(cat "$X11_WORK/display" 2>/dev/null)
if [ -z "$DISPLAY" ]; then
    echo "FAIL - sway's Xwayland did not start"
    exit 1
fi
export DISPLAY
# This script's own X11 tools (xdotool, xwininfo) run as itself: let it in.
as_user xhost "+si:localuser:$(id -un)" >/dev/null
i=0
while ! xdotool getmouselocation >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

# The mouse: a pointer device, driven by lines on a pipe.
mkfifo "$X11_WORK/pointer.fifo"
[ -n "$AS" ] && chown purrlixsway "$X11_WORK/pointer.fifo"
as_user_exec "$X11_WORK/sway_pointer" 1280 800 <"$X11_WORK/pointer.fifo" >"$X11_WORK/pointer.txt" 2>&1 &
EXTRA_PIDS="$! $EXTRA_PIDS"
# Read and write: opening never waits, even if the helper failed to start.
exec 7<>"$X11_WORK/pointer.fifo"
# pointer_at: POINTER_X POINTER_Y, where Xwayland says the pointer is.
pointer_at() { eval "$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^X=/POINTER_X=/p; s/^Y=/POINTER_Y=/p')"; }
# mouse_to X Y: moves the pointer there as a hand would, in one motion.
mouse_to() { echo "$1 $2" >&7; sleep 0.1; }

# The terminal logs its protocol events: what the probes do to the pointer
# focus of the window under the pointer shows there.
swaymsg -q exec "WAYLAND_DEBUG=client foot -T ground sleep 300 2>$X11_WORK/foot.txt"

# TITLE LEFT TOP RIGHT BOTTOM of the windows sway shows, title bar included.
tree_windows() {
    swaymsg -t get_tree -r | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("visible"):
        r, d = n["rect"], n["deco_rect"]
        print(n.get("name"), r["x"], r["y"] - d["height"], r["x"] + r["width"], r["y"] + r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
# wait_window TITLE: waits up to 10 s for sway to show it; its TITLE LEFT TOP
# RIGHT BOTTOM line is then in windows.txt.
wait_window() {
    i=0
    while [ $i -lt 100 ]; do
        tree_windows >"$X11_WORK/windows.txt"
        grep -q "^$1 " "$X11_WORK/windows.txt" && break
        sleep 0.1
        i=$((i + 1))
    done
    # Placed by the rules a moment after it shows.
    sleep 0.5
    tree_windows >"$X11_WORK/windows.txt"
}
wait_window ground
read -r _ GROUND_L GROUND_T GROUND_R GROUND_B <<EOF
$(grep '^ground ' "$X11_WORK/windows.txt")
EOF
if [ -z "${GROUND_T:-}" ]; then
    echo "FAIL - the native terminal to stand on did not appear; sway shows:"
    sed 's/^/    /' "$X11_WORK/windows.txt"
    exit 1
fi
echo "# native ground $GROUND_L,$GROUND_T-$GROUND_R,$GROUND_B"

# The pointer parked at the top left, on no window.
mouse_to 20 20

APP_DIR=$X11_WORK/app
mkdir -p "$APP_DIR"
cp "$X11_PROGRAM" "$APP_DIR/purrlix"
[ -n "$AS" ] && chown -R purrlixsway "$APP_DIR"
(cd "$APP_DIR" && exec $AS env -i HOME="$APP_DIR" XDG_RUNTIME_DIR="$RUNTIME" PATH=/usr/bin:/bin \
    WAYLAND_DISPLAY="$WAYLAND_NAME" SWAYSOCK="$SWAYSOCK" DISPLAY="$DISPLAY" ./purrlix 2>"$APP_DIR/stderr.txt") &
APP_PID=$!
x11_wait_window
[ -n "$APP_WINDOW" ]
check "the window appears on sway's Xwayland" $?
[ -n "$APP_WINDOW" ] || x11_finish

# ---- lands on the native window ----
x11_geometry "$APP_WINDOW"
echo "# the cat's window first seen at $WIN_X,$WIN_Y"
stand=$((GROUND_T - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 10 "$stand"
landed=$?
x11_geometry "$APP_WINDOW"
middle=$((WIN_X + 100))
[ $landed -eq 0 ] && [ "$middle" -ge "$GROUND_L" ] && [ "$middle" -lt "$GROUND_R" ]
check "the cat lands on the native Wayland window (window top $WIN_Y, middle $middle; wanted top $stand)" $?

# ---- follows the pointer over the native window only ----
# The pointer jumps (one motion, over nothing else) onto the native terminal,
# on the far side of the cat, below the cat's window: the X server never
# hears of it, so only sway, probed, can tell the cat where it is.
x11_geometry "$APP_WINDOW"
if [ $((WIN_X + 100)) -gt 640 ]; then target=150; else target=1130; fi
native_y=$((GROUND_B - 40))
sway_lines() { wc -l <"$X11_WORK/sway.txt"; }
probe_lines_before=$(sway_lines)
mouse_to "$target" "$native_y"
followed=1
i=0
while [ $i -lt 150 ]; do
    x11_geometry "$APP_WINDOW"
    m=$((WIN_X + 100 - target))
    [ $m -lt 0 ] && m=$((-m))
    if [ $m -le 120 ]; then followed=0; break; fi
    sleep 0.1
    i=$((i + 1))
done
pointer_at
check "the cat walks to the pointer over the native window (middle at $((WIN_X + 100)), pointer at $target,$native_y)" $followed
# The X server's pointer never went there: what the cat followed was sway's.
dx=$((POINTER_X - target)); [ $dx -lt 0 ] && dx=$((-dx))
[ $dx -gt 120 ] || [ "$POINTER_Y" -lt "$GROUND_T" ]
check "the X server never saw the pointer there (Xwayland says $POINTER_X,$POINTER_Y)" $?

# Each probe takes the pointer from the terminal, and a zero cursor move
# gives it back: over 20 s of a still pointer, the probes keep to their rate
# (at most 4 a second), and the terminal ends with the pointer on it.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
x11_wait_still 5
moves_before=$(grep -c "Handling command 'seat - cursor move 0 0'" "$X11_WORK/sway.txt")
sway_before=$(ticks "$SWAY_PID")
app_before=$(ticks "$APP_PID")
sleep 20
sway_after=$(ticks "$SWAY_PID")
app_after=$(ticks "$APP_PID")
moves=$(($(grep -c "Handling command 'seat - cursor move 0 0'" "$X11_WORK/sway.txt") - moves_before))
echo "# 20 s with the pointer still on the native window: $moves probes; CPU ticks of 1/$hz s: sway $((sway_after - sway_before)), the program $((app_after - app_before))"
[ "$moves" -ge 1 ] && [ "$moves" -le 84 ]
check "probes while the pointer rests on the native window keep to at most 4 a second ($moves in 20 s)" $?
last_focus=$(grep -o "wl_pointer@[0-9]*\.\(enter\|leave\)(" "$X11_WORK/foot.txt" | tail -n 1)
case "$last_focus" in *enter*) hover=0 ;; *) hover=1 ;; esac
check "the terminal under the pointer has it back after the probes (its last pointer event: ${last_focus:-none})" $hover

# ---- follows the pointer over an X11 window ----
# Xwayland hears of the pointer only over its own windows: an X11 terminal
# above the cat's line, the pointer on it, to the side the cat is not.
swaymsg -q exec "xterm -T xground -geometry 40x8 -e sleep 300"
wait_window xground
x11_geometry "$APP_WINDOW"
if [ $((WIN_X + 100)) -gt 640 ]; then
    swaymsg -q '[title="^xground$"] move position 100 260'
    sleep 0.5
    tree_windows >"$X11_WORK/windows.txt"
fi
read -r _ XGROUND_L XGROUND_T XGROUND_R XGROUND_B <<EOF
$(grep '^xground ' "$X11_WORK/windows.txt")
EOF
echo "# X11 window $XGROUND_L,$XGROUND_T-$XGROUND_R,$XGROUND_B"
target=$(((XGROUND_L + XGROUND_R) / 2))
mouse_to "$target" $((XGROUND_B - 20))
followed=1
i=0
while [ $i -lt 150 ]; do
    x11_geometry "$APP_WINDOW"
    m=$((WIN_X + 100 - target))
    [ $m -lt 0 ] && m=$((-m))
    if [ $m -le 120 ]; then followed=0; break; fi
    sleep 0.1
    i=$((i + 1))
done
check "the cat walks to the pointer over the X11 window (middle at $((WIN_X + 100)), pointer at $target)" $followed
# For comparison: the pointer still on the X11 window, where no probe is needed.
x11_wait_still 5
moves_before=$(grep -c "Handling command 'seat - cursor move 0 0'" "$X11_WORK/sway.txt")
sway_before=$(ticks "$SWAY_PID")
app_before=$(ticks "$APP_PID")
sleep 20
sway_after=$(ticks "$SWAY_PID")
app_after=$(ticks "$APP_PID")
moves=$(($(grep -c "Handling command 'seat - cursor move 0 0'" "$X11_WORK/sway.txt") - moves_before))
echo "# 20 s with the pointer still on the X11 window: $moves probes; CPU ticks of 1/$hz s: sway $((sway_after - sway_before)), the program $((app_after - app_before))"
[ "$moves" -eq 0 ]
check "no probe while the pointer rests on an X11 window ($moves in 20 s)" $?

# ---- a batted pointer moves sway's own cursor ----
# The pointer put where a bat reaches it; the cat knocks it away through
# sway's socket (sway's debug log names each command it runs), and sway's own
# cursor moves: a `cursor move 0 0` makes sway tell the window under its
# cursor where that cursor is, so Xwayland then says where sway's is.
x11_wait_still 5
batted=1
tries=0
while [ $batted -ne 0 ] && [ $tries -lt 6 ]; do
    x11_wait_still 3
    x11_geometry "$APP_WINDOW"
    mouse_to $((WIN_X + 100)) $((WIN_Y + 168 - 20))
    # Where it landed: the virtual pointer's scaling may round a pixel off.
    pointer_at
    px=$POINTER_X
    py=$POINTER_Y
    i=0
    while [ $i -lt 50 ]; do
        sleep 0.1
        pointer_at
        dx=$((POINTER_X - px)); [ $dx -lt 0 ] && dx=$((-dx))
        dy=$((POINTER_Y - py)); [ $dy -lt 0 ] && dy=$((-dy))
        if [ $((dx + dy)) -ge 4 ]; then
            batted=0
            break
        fi
        i=$((i + 1))
    done
    tries=$((tries + 1))
done
[ $batted -eq 0 ]
check "the cat moves a pointer resting above its head (put at $px,$py, Xwayland says $POINTER_X,$POINTER_Y)" $?
grep -q "Handling command 'seat - cursor set" "$X11_WORK/sway.txt"
check "the cat moved it through sway's socket (seat - cursor set)" $?
if [ $batted -eq 0 ]; then
    sleep 0.3
    swaymsg -q seat - cursor move 0 0
    sleep 0.3
    pointer_at
    x11_geometry "$APP_WINDOW"
    dx=$((POINTER_X - px)); [ $dx -lt 0 ] && dx=$((-dx))
    dy=$((POINTER_Y - py)); [ $dy -lt 0 ] && dy=$((-dy))
    [ $((dx + dy)) -ge 4 ] && [ "$POINTER_X" -ge "$WIN_X" ] && [ "$POINTER_X" -lt $((WIN_X + 200)) ] &&
        [ "$POINTER_Y" -ge "$WIN_Y" ] && [ "$POINTER_Y" -lt $((WIN_Y + 200)) ]
    check "sway's own cursor moved with the cat (put at $px,$py; sway says $POINTER_X,$POINTER_Y, the cat's window at $WIN_X,$WIN_Y)" $?
fi
exec 7>&-
if [ "$X11_FAILED" -ne 0 ]; then
    echo "  the program said:"
    sed 's/^/    /' "$APP_DIR/stderr.txt" | tail -n 10
fi
x11_finish
