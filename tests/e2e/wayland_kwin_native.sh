#!/bin/sh
# wayland_kwin_native.sh - the cat at home on KDE Plasma's KWin: a headless
# KWin (kwin_wayland --virtual --xwayland), a native Wayland window of one
# colour (tests/e2e/wl_window.c) across the screen, and the real program on
# KWin's Xwayland, which loads its KWin script over D-Bus and moves the
# pointer through KWin's fake input.
#
# KWin's own permission check is on: fake input is offered only to programs
# whose executable an installed .desktop entry names in Exec and lists the
# protocol under X-KDE-Wayland-Interfaces. The test installs such entries,
# in a data folder of its own, for the program's copy and for its own
# injector (tests/e2e/wl_fake_pointer.c), and shows that a copy without one
# is refused.
#
# Checked: the cat lands on the native window's top edge (which the X server
# knows nothing of); it follows the pointer, moved by fake input over the
# native window where Xwayland's pointer is stale, one way and back; it
# catches and carries the pointer, and KWin's own pointer (read by a second,
# test-only KWin script that logs workspace.cursorPos) rides at its mouth;
# and KWin's screenshots (ScreenShot2) show the cat alone on the grey and
# the window's colour, no key colour, no trail.
X11_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${WAYLAND_KWIN_BUS:-}" ]; then
    if ! command -v dbus-run-session >/dev/null 2>&1; then
        echo "FAIL - dbus-run-session is not installed (make deps)"
        exit 1
    fi
    WAYLAND_KWIN_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
. "$X11_ROOT/tests/e2e/x11_lib.sh"

for tool in kwin_wayland Xwayland xdotool xwininfo pgrep cc wayland-scanner gdbus /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL - $tool is not installed (make deps)"
        exit 1
    fi
done
XDG_SHELL_XML=/usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml
FAKE_INPUT_XML=/usr/share/plasma-wayland-protocols/fake-input.xml
for f in "$XDG_SHELL_XML" "$FAKE_INPUT_XML" /usr/include/wayland-client.h; do
    if [ ! -f "$f" ]; then
        echo "FAIL - $f is missing (make deps: wayland-protocols, plasma-wayland-protocols, libwayland-dev)"
        exit 1
    fi
done
if ! /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null; then
    echo "FAIL - python3-gi is not installed (make deps)"
    exit 1
fi
if [ ! -x "$X11_PROGRAM" ] || [ ! -f "$X11_ROOT/build/linux/kwin/purrlix.js" ]; then
    echo "FAIL - $X11_PROGRAM or its kwin/purrlix.js is missing (make linux)"
    exit 1
fi
trap x11_cleanup EXIT
mkdir -p "$X11_OUT"
X11_WORK=$(mktemp -d /tmp/purrlix-kwin-native.XXXXXX)
W=$X11_WORK

# ---- the helpers, built here ----
mkdir -p "$W/gen" "$W/bin" "$W/refused"
wayland-scanner client-header "$XDG_SHELL_XML" "$W/gen/xdg-shell-client-protocol.h" &&
    wayland-scanner private-code "$XDG_SHELL_XML" "$W/gen/xdg-shell-protocol.c" &&
    wayland-scanner client-header "$FAKE_INPUT_XML" "$W/gen/fake-input-client-protocol.h" &&
    wayland-scanner private-code "$FAKE_INPUT_XML" "$W/gen/fake-input-protocol.c" &&
    cc -O2 -I"$W/gen" -o "$W/bin/wl_window" "$X11_ROOT/tests/e2e/wl_window.c" "$W/gen/xdg-shell-protocol.c" \
        -lwayland-client &&
    cc -O2 -I"$W/gen" -o "$W/bin/wl_fake_pointer" "$X11_ROOT/tests/e2e/wl_fake_pointer.c" \
        "$W/gen/fake-input-protocol.c" -lwayland-client &&
    cc -O2 -o "$W/bin/desktop_window" "$X11_ROOT/tests/e2e/desktop_window.c" -lX11
check "the native window, the pointer injector and the desktop picture build" $?
[ "$X11_FAILED" -eq 0 ] || x11_finish
cp "$W/bin/wl_fake_pointer" "$W/refused/wl_fake_pointer"

# The program's copy, with its KWin script beside it as in the build folder.
APP_DIR=$W/app
mkdir -p "$APP_DIR/kwin"
cp "$X11_ROOT/build/linux/kwin/purrlix.js" "$APP_DIR/kwin/"

# ---- the .desktop entries KWin looks the programs up in ----
XDG_DATA_HOME=$W/data
XDG_CONFIG_HOME=$W/config
XDG_CACHE_HOME=$W/cache
XDG_DATA_DIRS=/usr/local/share:/usr/share
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
# entry NAME EXECUTABLE: the hidden entry the package installs, naming EXECUTABLE.
entry() {
    sed "s|@PURRLIX_BIN@|$2|" "$X11_ROOT/packaging/kwin/purrlix-kwin.desktop.in" \
        >"$XDG_DATA_HOME/applications/$1.desktop"
}
entry purrlix-kwin "$APP_DIR/purrlix"
entry purrlix-e2e-injector "$W/bin/wl_fake_pointer"
export XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS

XDG_RUNTIME_DIR=$W/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Screenshots without asking; every Wayland protocol checked as KWin does.
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
export XDG_RUNTIME_DIR KWIN_SCREENSHOT_NO_PERMISSION_CHECKS
unset DISPLAY WAYLAND_DISPLAY KWIN_WAYLAND_NO_PERMISSION_CHECKS
cp "$(command -v kwin_wayland)" "$W/kwin_wayland"
"$W/kwin_wayland" --virtual --xwayland --width 1280 --height 800 --socket purrlix-e2e-native \
    >"$W/kwin.txt" 2>&1 &
KWIN_PID=$!
EXTRA_PIDS=$KWIN_PID
XWAYLAND_PID=""
i=0
while [ -z "$XWAYLAND_PID" ] && [ $i -lt 200 ] && kill -0 "$KWIN_PID" 2>/dev/null; do
    sleep 0.05
    XWAYLAND_PID=$(pgrep -P "$KWIN_PID" -x Xwayland | head -n 1)
    i=$((i + 1))
done
if [ -z "$XWAYLAND_PID" ]; then
    echo "FAIL - kwin_wayland did not start an Xwayland here; its last words:"
    tail -n 5 "$W/kwin.txt"
    exit 1
fi
DISPLAY=$(tr '\0' '\n' <"/proc/$XWAYLAND_PID/cmdline" | grep -m 1 '^:[0-9]*$')
WAYLAND_DISPLAY=purrlix-e2e-native
export DISPLAY WAYLAND_DISPLAY
i=0
while ! xdotool getmouselocation >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

# ---- KWin's permission check ----
refused=$(echo | "$W/refused/wl_fake_pointer" 2>&1)
[ "$refused" = "no fake input" ]
check "a program no .desktop entry names gets no fake input (it said: $refused)" $?

# The injector, fed one command a line through a pipe held open.
mkfifo "$W/pointer.fifo"
"$W/bin/wl_fake_pointer" <"$W/pointer.fifo" >"$W/injector.txt" 2>&1 &
EXTRA_PIDS="$! $EXTRA_PIDS"
exec 7>"$W/pointer.fifo"
i=0
while ! grep -q ready "$W/injector.txt" && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
grep -q ready "$W/injector.txt"
check "the test's injector named in a .desktop entry gets fake input ($(cat "$W/injector.txt"))" $?
if [ "$X11_FAILED" -ne 0 ]; then
    echo "  KWin's permission check could not be passed here; its log:"
    tail -n 5 "$W/kwin.txt"
    x11_finish
fi
inject() { echo "$*" >&7; }

# KWin's own pointer, logged by a test-only script every 100 ms.
cat >"$W/pointer_log.js" <<'EOF'
var t = new QTimer();
t.interval = 100;
t.timeout.connect(function () {
    var p = workspace.cursorPos;
    print("e2e-pointer " + p.x + " " + p.y);
});
t.start();
EOF
id=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript \
    "$W/pointer_log.js" purrlix-e2e-pointer | tr -dc '0-9')
gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run >/dev/null 2>&1 ||
    gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run >/dev/null
# COMPOSITOR_X COMPOSITOR_Y: where KWin's pointer is.
compositor_pointer() {
    eval "$(grep 'e2e-pointer ' "$W/kwin.txt" | tail -n 1 |
        awk '{print "COMPOSITOR_X=" $(NF-1) "; COMPOSITOR_Y=" $NF}')"
}

# ---- the desktop: grey, and the native window across it ----
"$W/bin/desktop_window" &
EXTRA_PIDS="$! $EXTRA_PIDS"
"$W/bin/wl_window" 1280 240 &
EXTRA_PIDS="$! $EXTRA_PIDS"
inject move 20 20
sleep 1
NATIVE=""
i=0
while [ $i -lt 20 ]; do
    NATIVE=$(/usr/bin/python3 "$X11_ROOT/tests/e2e/kwin_shots.py" --find 3060c0 | awk '$1 == "found" && $4 > 0')
    [ -n "$NATIVE" ] && break
    sleep 0.25
    i=$((i + 1))
done
[ -n "$NATIVE" ]
check "the native window shows ($NATIVE)" $?
[ -n "$NATIVE" ] || x11_finish
NATIVE_TOP=$(echo "$NATIVE" | awk '{print $3}')
xwininfo -root -children | grep -q 'native-ground'
[ $? -ne 0 ]
check "the X server knows nothing of the native window" $?

# ---- the program ----
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears on KWin's Xwayland" $?
[ -n "$APP_WINDOW" ] || x11_finish
i=0
while [ $i -lt 50 ]; do
    loaded=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded purrlix)
    [ "$loaded" = "(true,)" ] && break
    sleep 0.1
    i=$((i + 1))
done
[ "$loaded" = "(true,)" ]
check "the program's KWin script is loaded (isScriptLoaded: $loaded)" $?
gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    org.purrlix.Pet | grep -q true
check "the program owns org.purrlix.Pet on the session bus" $?

stand=$((NATIVE_TOP - X11_STAND_TO_WINDOW_TOP))
x11_wait_top 10 "$stand"
check "the cat lands on the native window's top edge: window top $stand (at $WIN_Y)" $?
! grep -q 'does not let' "$APP_DIR/stderr.txt"
check "the program was let move the pointer (nothing said about it)" $?

# ---- follows the pointer over the native window ----
CAT_MIDDLE_X=100
CAT_MIDDLE_Y=168
over=$((NATIVE_TOP + 60))
# glide_to X Y: in steps of about 40 px, 50 ms apart, as a hand would.
glide_x=20
glide_y=20
glide_to() {
    while [ "$glide_x,$glide_y" != "$1,$2" ]; do
        d=$(($1 - glide_x)); [ $d -gt 40 ] && d=40; [ $d -lt -40 ] && d=-40; glide_x=$((glide_x + d))
        d=$(($2 - glide_y)); [ $d -gt 40 ] && d=40; [ $d -lt -40 ] && d=-40; glide_y=$((glide_y + d))
        inject move "$glide_x" "$glide_y"
        sleep 0.05
    done
}
# wait_middle_near X SECONDS: until the cat's middle is within 120 px of X.
wait_middle_near() {
    i=0
    while [ $i -lt $(($2 * 10)) ]; do
        x11_geometry "$APP_WINDOW"
        m=$((WIN_X + CAT_MIDDLE_X - $1))
        [ $m -lt 0 ] && m=$((-m))
        [ $m -le 120 ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}
SHOTS=$W/shots.txt
rm -f "$X11_OUT/wayland_kwin_native_failed.bgra"
/usr/bin/python3 "$X11_ROOT/tests/e2e/kwin_shots.py" 12 "$X11_OUT/wayland_kwin_native_failed.bgra" 3060c0 \
    >"$SHOTS" &
SHOOTER=$!
# Straight into the native window, never over an X11 one: Xwayland's pointer
# stays at the top left, where a cat without the compositor's word would go.
inject move 640 "$over"
glide_x=640
glide_y=$over
glide_to 1000 "$over"
wait_middle_near 1000 20
check "the cat follows the pointer over the native window to the right (middle at $((WIN_X + CAT_MIDDLE_X)))" $?
x11_geometry "$APP_WINDOW"
[ "$WIN_Y" -eq "$stand" ]
check "and walks along its top edge (window top $WIN_Y)" $?
glide_to 400 "$over"
wait_middle_near 400 20
check "and back to the left (middle at $((WIN_X + CAT_MIDDLE_X)))" $?
wait "$SHOOTER"
awk '$1 == "shot" && ($5 > 64 || $6 > 64) {n++} END {exit n > 0}' "$SHOTS"
check "no screenshot shows more than the cat on the grey and the native window" $?
awk '$1 == "shot" && $7 > 0 {n++} END {exit n > 0}' "$SHOTS"
check "no screenshot shows the key colour" $?
awk '$1 == "shot" && $5 == 0 {n++} $1 == "shot" {all++} END {exit n > 0 || all < 5}' "$SHOTS"
check "the cat is seen in every screenshot, and five or more were taken" $?

# ---- catches and carries the pointer: KWin's own pointer moves ----
carried=1
end=$(($(date +%s) + 60))
while [ $carried -ne 0 ] && [ "$(date +%s)" -lt "$end" ]; do
    x11_wait_still 3
    side=$((WIN_X > 640 ? -60 : 60))
    px=$((WIN_X + CAT_MIDDLE_X + side))
    py=$((WIN_Y + CAT_MIDDLE_Y))
    inject move "$px" "$py"
    glide_x=$px
    glide_y=$py
    i=0
    seen=0
    last_win=""
    while [ $i -lt 40 ]; do
        sleep 0.1
        compositor_pointer
        x11_geometry "$APP_WINDOW"
        rx=$((COMPOSITOR_X - WIN_X))
        ry=$((COMPOSITOR_Y - WIN_Y))
        far=$((COMPOSITOR_X - px))
        [ $far -lt 0 ] && far=$((-far))
        # At the mouth, away from where it was left, twice in a row while the
        # window moves: carried, and KWin's pointer with it.
        if [ $far -ge 20 ] && [ $rx -ge 76 ] && [ $rx -le 124 ] && [ $ry -ge 150 ] && [ $ry -le 190 ] &&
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
check "the cat catches the pointer and KWin's pointer rides at its mouth (at $COMPOSITOR_X,$COMPOSITOR_Y, window at $WIN_X)" $?

# ---- killed outright, its script stays loaded; the next copy replaces it ----
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null
x11_start_app
[ -n "$APP_WINDOW" ]
check "a copy started after one was killed outright appears" $?
[ -n "$APP_WINDOW" ] || x11_finish
# Told of the native window by the script it loaded afresh, the new cat lands on it.
x11_wait_top 10 "$stand"
check "its cat lands on the native window too: window top $stand (at $WIN_Y)" $?

# ---- the end: the script goes with the program ----
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=""
loaded=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded purrlix)
[ "$loaded" = "(false,)" ]
check "the program's KWin script is unloaded when it ends (isScriptLoaded: $loaded)" $?

if [ "$X11_FAILED" -ne 0 ]; then
    echo "  screenshots (seconds, box around what is neither grey nor the window, key-coloured pixels):"
    sed 's/^/    /' "$SHOTS"
    [ -f "$X11_OUT/wayland_kwin_native_failed.bgra" ] &&
        echo "  first failing one: $X11_OUT/wayland_kwin_native_failed.bgra (1280x800 BGRA)"
    echo "  the program said:"
    sed 's/^/    /' "$APP_DIR/stderr.txt"
fi
exec 7>&-
x11_finish
