#!/bin/sh
# wayland_gnome.sh - the GNOME Shell extension purrlix@purrlix.github.io in a
# real headless GNOME Shell (gnome-shell --headless --wayland
# --virtual-monitor 1280x800), installed as the package installs it (a system
# extension, under a data folder of the test's own) and enabled in a settings
# database of the test's own. A stand-in for purrlix (gnome_pet.py) owns
# org.purrlix.Pet and writes down every report; two native Wayland windows of
# the test's own (gnome_wl_window.c) say where the pointer meets them.
# Checked:
# - the Shell loads and enables the extension (GetExtensionInfo: state 1);
# - when org.purrlix.Pet appears it is told at once the pointer, the windows
#   and the work area (the Shell's top bar taken off the top);
# - each native window is reported with its pid, title and size, the one
#   opened last (the focused one) first; a window the extension reports at
#   (L, T) gets the pointer the test moves through the extension's
#   MovePointer to (L + 40, T + 30) at (40, 30) of its own: the rectangle is
#   where the window really is, and the pointer really moved;
# - each such move is reported as Pointer x y;
# - a closed window leaves the next report;
# - purrlix gone and back: it is told everything again at once.
# Then the real program on the Shell's Xwayland: the cat lands on a native
# window, walks after the pointer moved over it (which Xwayland cannot see),
# catches it and carries the Shell's own pointer (as the extension reports
# it), and says nothing of the extension; with the extension off it says
# once, on standard error and through notify-send (a stand-in here), how to
# turn it on, falls through the native window, and once the extension is
# turned on follows the pointer over it without a restart.
#
# The Shell needs a session bus (dbus-run-session) and a system bus for its
# login manager's proxy: without one it stops at start-up ("JS ERROR:
# Gio.IOErrorEnum: Could not connect: No such file or directory" from
# LoginManagerSystemd) wherever /run/systemd/seats exists. A private bus
# daemon stands in for the system bus. The extension is a system one (not in
# the test's home) so the Shell never asks its web site for updates.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
UUID=purrlix@purrlix.github.io

if [ -z "${WAYLAND_GNOME_STAGE:-}" ]; then
    for tool in gnome-shell gsettings gdbus dbus-run-session dbus-daemon dbus-monitor xdotool xwininfo \
        cc wayland-scanner pkg-config /usr/bin/python3 zip; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "FAIL - $tool is not installed (make deps)"
            exit 1
        fi
    done
    if ! /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null; then
        echo "FAIL - python3-gi is not installed (make deps)"
        exit 1
    fi
    XDG=/usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml
    if [ ! -f "$XDG" ] || ! pkg-config --exists wayland-client; then
        echo "FAIL - wayland-protocols or libwayland-dev is not installed (make deps)"
        exit 1
    fi
    WORK=$(mktemp -d /tmp/purrlix-gnome.XXXXXX)
    chmod 0700 "$WORK"
    # Everything the Shell, dconf and the buses read or write lies in WORK.
    mkdir -p "$WORK/home" "$WORK/runtime" "$WORK/share/gnome-shell/extensions" "$WORK/bin"
    chmod 0700 "$WORK/runtime"
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache" \
        XDG_DATA_DIRS="$WORK/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

    # The extension in the form the Shell here takes.
    sh "$ROOT/packaging/gnome-shell/build.sh" "$WORK/built" || exit 1
    SHELL_MAJOR=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
    FORM=shell43
    [ "${SHELL_MAJOR:-0}" -ge 45 ] && FORM=shell45
    cp -r "$WORK/built/$FORM/$UUID" "$WORK/share/gnome-shell/extensions/"
    # The Shell starts in the overview, where windows are pictures and take no
    # pointer. A second extension, the test's own, leaves it once the Shell has
    # started and then owns org.purrlix.TestReady on the session bus.
    READY=$WORK/share/gnome-shell/extensions/purrlix-test-ready@purrlix.github.io
    mkdir -p "$READY"
    cat >"$READY/ready.js" <<'EOF'
function whenStarted(Gio, Main) {
    const ready = () => {
        const own = () => Gio.bus_own_name(Gio.BusType.SESSION, 'org.purrlix.TestReady',
            Gio.BusNameOwnerFlags.NONE, null, null, null);
        if (!Main.overview.visible) {
            own();
            return;
        }
        const id = Main.overview.connect('hidden', () => {
            Main.overview.disconnect(id);
            own();
        });
        Main.overview.hide();
    };
    if (Main.layoutManager._startingUp) Main.layoutManager.connect('startup-complete', ready);
    else ready();
}
EOF
    if [ "$FORM" = shell45 ]; then
        echo 'export {whenStarted};' >>"$READY/ready.js"
        cat >"$READY/extension.js" <<'EOF'
import Gio from 'gi://Gio';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import {whenStarted} from './ready.js';
export default class extends Extension {
    enable() { whenStarted(Gio, Main); }
    disable() {}
}
EOF
        versions='"45", "46", "47", "48"'
    else
        cat >"$READY/extension.js" <<'EOF'
const Me = imports.misc.extensionUtils.getCurrentExtension();
function init() {
    return {
        enable() { Me.imports.ready.whenStarted(imports.gi.Gio, imports.ui.main); },
        disable() {},
    };
}
EOF
        versions='"43", "44"'
    fi
    printf '{"uuid": "purrlix-test-ready@purrlix.github.io", "name": "ready", "description": "test", "shell-version": [%s]}\n' \
        "$versions" >"$READY/metadata.json"

    (cd "$WORK/bin" &&
        wayland-scanner client-header "$XDG" xdg-shell-client-protocol.h &&
        wayland-scanner private-code "$XDG" xdg-shell-protocol.c &&
        cc -O2 -I. -o gnome_wl_window "$ROOT/tests/e2e/gnome_wl_window.c" xdg-shell-protocol.c \
            $(pkg-config --cflags --libs wayland-client)) || exit 1

    dbus-daemon --config-file=/usr/share/dbus-1/session.conf --fork --print-address=3 --print-pid=4 \
        3>"$WORK/system-bus.address" 4>"$WORK/system-bus.pid"
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$WORK/system-bus.address")
    export DBUS_SYSTEM_BUS_ADDRESS
    # The bus daemon's word on every service it starts goes to a file; the
    # test's own to the first stage's stderr (fd 3).
    WAYLAND_GNOME_STAGE=2 WORK=$WORK GNOME_SHELL_MAJOR=$SHELL_MAJOR \
        dbus-run-session -- sh "$0" "$@" 3>&2 2>"$WORK/bus.txt"
    status=$?
    kill "$(cat "$WORK/system-bus.pid")" 2>/dev/null
    rm -rf "$WORK"
    exit $status
fi

# ---- inside the session bus ----
exec 2>&3 3>&-
. "$ROOT/tests/e2e/x11_lib.sh"
SHELL_PID=""
PET_PID=""
WINDOW_PIDS=""
cleanup() {
    for p in $PET_PID $WINDOW_PIDS $SHELL_PID; do kill "$p" 2>/dev/null; done
    for p in $PET_PID $WINDOW_PIDS $SHELL_PID; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT
trap 'exit 2' INT TERM

gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['$UUID', 'purrlix-test-ready@purrlix.github.io']"
# No welcome tour over the desktop.
gsettings set org.gnome.shell welcome-dialog-last-shown-version '999' 2>/dev/null

gnome-shell --headless --wayland --virtual-monitor 1280x800 >"$WORK/shell.txt" 2>&1 &
SHELL_PID=$!
echo "# GNOME Shell $GNOME_SHELL_MAJOR, headless"

# extension_state: the extension's state as the Shell tells it (1 enabled, 2
# disabled, 3 error, 4 out of date), empty while the Shell does not answer.
extension_state() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Extensions.GetExtensionInfo \
        "$UUID" 2>/dev/null | sed -n "s/.*'state': <\([0-9]*\).*/\1/p"
}
i=0
state=""
while [ "$state" != 1 ] && [ $i -lt 150 ] && kill -0 "$SHELL_PID" 2>/dev/null; do
    sleep 0.2
    state=$(extension_state)
    i=$((i + 1))
done
if ! kill -0 "$SHELL_PID" 2>/dev/null; then
    echo "FAIL - gnome-shell ended at start-up; its last words:"
    tail -n 15 "$WORK/shell.txt"
    exit 1
fi
[ "$state" = 1 ]
check "the Shell loads and enables the extension (state ${state:-no answer})" $?
if ! gdbus wait --session --timeout 20 org.purrlix.TestReady; then
    echo "FAIL - the Shell did not finish starting and leave the overview in 20 s; its last words:"
    tail -n 15 "$WORK/shell.txt"
    exit 1
fi
if [ "$state" != 1 ]; then
    grep -i -A4 "purrlix\|JS ERROR" "$WORK/shell.txt" | head -n 20
    x11_finish
fi
WAYLAND_DISPLAY=$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" "$WORK/shell.txt" | head -n 1)
export WAYLAND_DISPLAY

PETLOG=$WORK/pet.txt
# start_pet: the stand-in, once it owns the name.
start_pet() {
    : >"$PETLOG"
    /usr/bin/python3 "$ROOT/tests/e2e/gnome_pet.py" "$PETLOG" &
    PET_PID=$!
    wait_log "^owned$" 1 "$PETLOG"
}
# wait_log PATTERN COUNT FILE: waits up to 5 s for COUNT lines matching PATTERN.
wait_log() {
    j=0
    while [ "$(grep -c -- "$1" "$3" 2>/dev/null)" -lt "$2" ] && [ $j -lt 100 ]; do
        sleep 0.05
        j=$((j + 1))
    done
    [ "$(grep -c -- "$1" "$3" 2>/dev/null)" -ge "$2" ]
}
# last_windows: the lines of the last Windows report, without their indent.
last_windows() {
    awk '/^Windows / {n = 0; delete w; next} /^  / {w[n++] = substr($0, 3)} END {for (i = 0; i < n; i++) print w[i]}' \
        "$PETLOG"
}
move_pointer() {
    gdbus call --session -d org.gnome.Shell -o /org/purrlix/Shell -m org.purrlix.Shell1.MovePointer "$1" "$2" \
        >/dev/null
}

echo "# purrlix appears"
start_pet
wait_log "^WorkArea " 1 "$PETLOG" && wait_log "^Windows " 1 "$PETLOG" && wait_log "^Pointer " 1 "$PETLOG"
check "told the pointer, the windows and the work area at once ($(grep -v '^  ' "$PETLOG" | tr '\n' ' '))" $?
# The top bar takes a strip off the top; the rest of the 1280 x 800 monitor is work area.
grep "^WorkArea " "$PETLOG" | tail -n 1 | awk '{exit !($2 == 0 && $3 > 0 && $3 < 100 && $4 == 1280 && $5 == 800)}'
check "the work area is the monitor less the top bar ($(grep '^WorkArea ' "$PETLOG" | tail -n 1))" $?

echo "# native windows"
# open_window WIDTH HEIGHT TITLE: a native window; its output goes to $WORK/TITLE.txt.
open_window() {
    "$WORK/bin/gnome_wl_window" "$1" "$2" "$3" >"$WORK/$3.txt" 2>&1 &
    WINDOW_PIDS="$WINDOW_PIDS $!"
    LAST_WINDOW_PID=$!
    wait_log "^shown$" 1 "$WORK/$3.txt"
}
# window_line TITLE: the window's line in the last report; L T R B P its edges and pid.
window_line() {
    LINE=$(last_windows | awk -F'\t' -v t="$1" '$8 == t' | head -n 1)
    eval "$(printf '%s\n' "$LINE" | awk -F'\t' 'NF {print "P=" $1 " L=" $4 " T=" $5 " R=" $6 " B=" $7}')"
}
# wait_window TITLE WIDTH HEIGHT: up to 5 s for the window to be reported at its size
# (a window is first told as it is created, before it has one).
wait_window() {
    j=0
    LINE=""
    while [ $j -lt 100 ]; do
        window_line "$1"
        [ -n "$LINE" ] && [ $((R - L)) = "$2" ] && [ $((B - T)) = "$3" ] && break
        sleep 0.05
        j=$((j + 1))
    done
}

open_window 400 300 native-one
ONE_PID=$LAST_WINDOW_PID
wait_window native-one 400 300
[ -n "$LINE" ] && [ "$P" = "$ONE_PID" ] && [ $((R - L)) = 400 ] && [ $((B - T)) = 300 ]
check "a native 400 x 300 window is reported with its pid and size ($(printf '%s' "$LINE" | tr '\t' ' '))" $?
printf '%s\n' "$LINE" | awk -F'\t' '{exit !($2 == 0 && $3 == 0)}'
check "... as a plain window, neither panel, hidden nor maximised" $?

open_window 300 200 native-two
TWO_PID=$LAST_WINDOW_PID
wait_window native-two 300 200
# Reports told after both windows show, top-most first.
sleep 0.3
ORDER=$(last_windows | awk -F'\t' '$8 ~ /^native-/ {print $8}' | tr '\n' ' ')
[ "$ORDER" = "native-two native-one " ]
check "the window opened last is reported first (top-most first: $ORDER)" $?

# Each window pointed into through the extension: its own pixels and the report agree.
for title in native-two native-one; do
    window_line "$title"
    x=$((L + 40))
    y=$((T + 30))
    # Near the top-left corner, which the smaller window above leaves clear.
    : >"$WORK/$title.txt"
    pointed=$(grep -c "^Pointer $x $y\$" "$PETLOG")
    move_pointer "$x" "$y"
    wait_log "^Pointer $x $y\$" $((pointed + 1)) "$PETLOG"
    check "MovePointer $x $y is reported back as Pointer $x $y" $?
    wait_log "^pointer 40 30$" 1 "$WORK/$title.txt"
    check "$title, reported at $L,$T, gets the pointer at 40,30 of its own ($(tail -n 1 "$WORK/$title.txt"))" $?
done

kill "$TWO_PID" 2>/dev/null
wait "$TWO_PID" 2>/dev/null
j=0
while last_windows | grep -q 'native-two' && [ $j -lt 100 ]; do sleep 0.05; j=$((j + 1)); done
last_windows | grep -q 'native-two'
[ $? -ne 0 ] && last_windows | grep -q 'native-one'
check "a closed window leaves the report; the other stays" $?

echo "# purrlix gone and back"
kill "$PET_PID" 2>/dev/null
wait "$PET_PID" 2>/dev/null
PET_PID=""
sleep 0.5
start_pet
wait_log "^WorkArea " 1 "$PETLOG" && wait_log "^Windows " 1 "$PETLOG" && wait_log "^Pointer " 1 "$PETLOG"
check "told everything again when it comes back" $?
window_line native-one
[ -n "$LINE" ]
check "... the open window among it" $?

# ---- the program itself on the Shell's Xwayland ----
if [ ! -x "$X11_PROGRAM" ]; then
    echo "FAIL - $X11_PROGRAM is missing (make linux)"
    exit 1
fi
# A wide native window under where the cat drops, its rectangle from the
# stand-in's last report (checked against the pointer above). Its title must
# not begin as the program's, or it is taken for another cat's window.
# The other window closed first, or the cat may land on that one instead.
kill "$ONE_PID" 2>/dev/null
wait "$ONE_PID" 2>/dev/null
open_window 1200 200 native-ground
wait_window native-ground 1200 200
GROUND_L=$L
GROUND_T=$T
GROUND_R=$R
kill "$PET_PID" 2>/dev/null
wait "$PET_PID" 2>/dev/null
PET_PID=""
[ -n "$LINE" ]
check "a native 1200 x 200 window to stand on is at $GROUND_L,$GROUND_T" $?
# Out of the way of the falling cat: over the native window's lower edge.
move_pointer $((GROUND_L + 20)) $((GROUND_T + 190))

DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$WORK/shell.txt" | head -n 1)
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
export DISPLAY XAUTHORITY
# mutter starts its Xwayland at the first X client.
i=0
while ! xdotool getmouselocation >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
X11_WORK=$WORK/x11
mkdir -p "$X11_WORK"
# The desktop's notifier, standing in: it writes down what it was asked to say.
cat >"$WORK/bin/notify-send" <<EOF
#!/bin/sh
printf '%s\\n' "\$@" >>"$WORK/notices.txt"
EOF
chmod 0755 "$WORK/bin/notify-send"
PATH="$WORK/bin:$PATH"

# follow_both_ends: the pointer over the native window, far to one side of
# the cat and then far to the other: Xwayland cannot see it there; only the
# extension tells where it is. A cat walking about on its own reaches both
# ends seldom.
follow_both_ends() {
    x11_geometry "$APP_WINDOW"
    left=$((GROUND_L + 60))
    right=$((GROUND_R - 60))
    if [ $((WIN_X + 100)) -lt $(((GROUND_L + GROUND_R) / 2)) ]; then targets="$right $left"; else targets="$left $right"; fi
    for target in $targets; do
        start_x=$((WIN_X + 100))
        move_pointer "$target" $((GROUND_T + 100))
        j=0
        while [ $j -lt 150 ]; do
            x11_geometry "$APP_WINDOW"
            gap=$((WIN_X + 100 - target))
            [ "${gap#-}" -le 120 ] && break
            sleep 0.1
            j=$((j + 1))
        done
        [ "${gap#-}" -le 120 ]
        check "the cat follows the pointer across the native window (from x $start_x toward $target: now $((WIN_X + 100)))" $?
    done
}

echo "# purrlix with the extension on"
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears on the Shell's Xwayland ($DISPLAY)" $?
if [ -n "$APP_WINDOW" ]; then
    x11_wait_top 15 $((GROUND_T - X11_STAND_TO_WINDOW_TOP))
    check "the cat lands on the native window (window top $WIN_Y, the native window's top $GROUND_T)" $?
    follow_both_ends
    # ---- catches and carries the pointer: the Shell's own pointer moves ----
    # The extension's reports to the program, overheard, tell where the
    # Shell's pointer is; a pointer moved only in Xwayland would not show there.
    dbus-monitor --session "type='method_call',interface='org.purrlix.Pet1',member='Pointer'" \
        >"$WORK/pointer-calls.txt" 2>/dev/null &
    MONITOR_PID=$!
    WINDOW_PIDS="$WINDOW_PIDS $MONITOR_PID"
    carried=1
    end=$(($(date +%s) + 60))
    while [ $carried -ne 0 ] && [ "$(date +%s)" -lt "$end" ]; do
        x11_wait_still 3
        side=$((WIN_X > 640 ? -60 : 60))
        px=$((WIN_X + 100 + side))
        py=$((WIN_Y + 168))
        move_pointer "$px" "$py"
        i=0
        seen=0
        last_win=""
        while [ $i -lt 40 ]; do
            sleep 0.1
            # The last Pointer call's two numbers.
            eval "$(awk '/member=Pointer/ {n = 0; next} /int32/ {v[n++] = $2} END {print "SHELL_X=" v[0] "; SHELL_Y=" v[1]}' \
                "$WORK/pointer-calls.txt")"
            x11_geometry "$APP_WINDOW"
            rx=$((${SHELL_X:-0} - WIN_X))
            ry=$((${SHELL_Y:-0} - WIN_Y))
            far=$((${SHELL_X:-0} - px))
            # At the mouth, away from where the test left it, twice in a row
            # while the window moves: carried, and the Shell's pointer with it.
            if [ "${far#-}" -ge 20 ] && [ $rx -ge 76 ] && [ $rx -le 124 ] && [ $ry -ge 150 ] && [ $ry -le 190 ] &&
                [ "$WIN_X" != "$last_win" ]; then
                seen=$((seen + 1))
            else
                seen=0
            fi
            last_win=$WIN_X
            if [ $seen -ge 2 ]; then
                carried=0
                break
            fi
            i=$((i + 1))
        done
    done
    [ $carried -eq 0 ]
    check "the cat catches the pointer and the Shell's pointer rides at its mouth (at ${SHELL_X:-?},${SHELL_Y:-?}, window at $WIN_X)" $?
    kill "$MONITOR_PID" 2>/dev/null
    ! grep -q 'gnome-extensions' "$APP_DIR/stderr.txt" && [ ! -s "$WORK/notices.txt" ]
    check "no word about the extension while it runs" $?
    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "Esc ends it with code 0 (${APP_STATUS:-still running})" $?
fi
[ -n "$APP_PID" ] && { kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""; }

echo "# purrlix with the extension off"
gsettings set org.gnome.shell enabled-extensions "['purrlix-test-ready@purrlix.github.io']"
i=0
while [ "$(extension_state)" = 1 ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
state=$(extension_state)
[ "$state" = 2 ]
check "the extension is off (state $state)" $?
rm -rf "$X11_WORK/app"
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears" $?
sleep 2
grep -q 'gnome-extensions enable purrlix@purrlix.github.io' "$APP_DIR/stderr.txt"
check "standard error says how to turn the extension on ($(grep -c 'gnome-extensions' "$APP_DIR/stderr.txt") line)" $?
[ "$(grep -c 'gnome-extensions enable' "$APP_DIR/stderr.txt")" = 1 ]
check "... once" $?
grep -q 'gnome-extensions enable purrlix@purrlix.github.io' "$WORK/notices.txt" 2>/dev/null &&
    grep -q 'purrlix needs its GNOME Shell extension' "$WORK/notices.txt"
check "a desktop notification says it too ($(head -n 4 "$WORK/notices.txt" 2>/dev/null | tr '\n' ' '))" $?
if [ -n "$APP_WINDOW" ]; then
    # Without the extension nothing tells of the native window: the cat falls
    # through it to the floor, as on any other Wayland desktop.
    # The floor: the 800 px monitor's bottom (the top bar takes only its top).
    x11_wait_top 15 $((800 - X11_STAND_TO_WINDOW_TOP))
    check "the cat falls through the native window to the floor (window top $WIN_Y)" $?
    # Turned on while the cat runs, the extension finds the program's name and
    # reports at once: no restart needed.
    gsettings set org.gnome.shell enabled-extensions "['$UUID', 'purrlix-test-ready@purrlix.github.io']"
    i=0
    while [ "$(extension_state)" != 1 ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    echo "# the extension turned on while it runs"
    follow_both_ends
    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "Esc ends it with code 0 (${APP_STATUS:-still running})" $?
fi
[ -n "$APP_PID" ] && { kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""; }

x11_finish
