#!/bin/sh
# sway_probe.sh - what asking sway where its pointer is costs, by a momentary
# transparent overlay (bench/sway_pointer_probe.c): a headless sway with a
# virtual pointer (tests/e2e/sway_pointer.c) and a native terminal under the
# pointer; PROBES probes back to back, then one every 100 ms, with sway's CPU
# time over each. sway refuses root: as root, sway and its clients run as the
# user purrlixsway, as in tests/e2e/wayland_sway.sh. Last, what one probe
# does to the pointer focus of the terminal under the pointer.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROBES=${PROBES:-300}
for tool in sway swaymsg foot cc setpriv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL - $tool is not installed (make deps)"; exit 1; }
done
WORK=$(mktemp -d /tmp/purrlix-probe.XXXXXX)
chmod 755 "$WORK"
PIDS=""
trap 'for p in $PIDS; do kill "$p" 2>/dev/null; done; rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/probe" "$ROOT/bench/sway_pointer_probe.c" -lwayland-client || exit 1
cc -O2 -o "$WORK/pointer" "$ROOT/tests/e2e/sway_pointer.c" -lwayland-client || exit 1
AS=""
if [ "$(id -u)" -eq 0 ]; then
    id purrlixsway >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin purrlixsway
    AS="setpriv --reuid=$(id -u purrlixsway) --regid=$(id -g purrlixsway) --clear-groups"
    chown purrlixsway "$WORK"
fi
mkdir -m 700 "$WORK/runtime"
[ -n "$AS" ] && chown purrlixsway "$WORK/runtime"
printf 'output HEADLESS-1 resolution 1280x800 position 0 0\nxwayland disable\n' >"$WORK/config"
as_user_exec() {
    exec $AS env -i HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" PATH=/usr/bin:/bin \
        ${WAYLAND_NAME:+WAYLAND_DISPLAY=$WAYLAND_NAME} "$@"
}
WAYLAND_NAME=""
(as_user_exec env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$WORK/config" >"$WORK/sway.txt" 2>&1) &
SWAY_PID=$!
PIDS=$SWAY_PID
i=0
SWAYSOCK=""
while [ -z "$SWAYSOCK" ] && [ $i -lt 200 ]; do
    sleep 0.05
    SWAYSOCK=$(ls "$WORK/runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    i=$((i + 1))
done
[ -n "$SWAYSOCK" ] || { echo "FAIL - sway did not start"; tail -n 5 "$WORK/sway.txt"; exit 1; }
export SWAYSOCK
WAYLAND_NAME=$(cd "$WORK/runtime" && ls wayland-* | grep -v lock | head -n 1)
mkfifo "$WORK/pointer.fifo"
[ -n "$AS" ] && chown purrlixsway "$WORK/pointer.fifo"
(as_user_exec "$WORK/pointer" 1280 800 <"$WORK/pointer.fifo" >/dev/null 2>&1) &
PIDS="$! $PIDS"
exec 7<>"$WORK/pointer.fifo"
# The terminal logs its protocol events: what a probe does to the window
# under the pointer shows there.
swaymsg -q exec "WAYLAND_DEBUG=client foot sleep 120 2>$WORK/foot.txt"
sleep 1.5
echo "517 333" >&7
sleep 0.3

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks $SWAY_PID)
(as_user_exec "$WORK/probe" "$PROBES") >"$WORK/fast.txt"
after=$(ticks $SWAY_PID)
echo "back to back: $(tail -n 1 "$WORK/fast.txt"); sway used $((after - before)) ticks of 1/$hz s"
grep 'pointer at' "$WORK/fast.txt" | tail -n 1 | sed 's/^/  last: /'
# The pointer moved by sway itself, with no input: the probe sees it too.
swaymsg -q seat - cursor set 901 123
(as_user_exec "$WORK/probe" 1) | sed -n '1s/^/  after `cursor set 901 123`: /p'
before=$(ticks $SWAY_PID)
i=0
missed=0
while [ $i -lt 50 ]; do
    (as_user_exec "$WORK/probe" 1) | tail -n 1 | grep -q ', 0 without' || missed=$((missed + 1))
    sleep 0.1
    i=$((i + 1))
done
after=$(ticks $SWAY_PID)
echo "one every 100 ms, each from a new connection: 50 probes, $missed unanswered; sway used $((after - before)) ticks of 1/$hz s over them"

# The window under the pointer loses it to each probe, and sway gives it back
# only at the next motion; `cursor move 0 0` is such a motion, with no input.
focus() { grep -c "wl_pointer@[0-9]*\.$1(" "$WORK/foot.txt"; }
echo "640 400" >&7
sleep 0.3
leaves=$(focus leave)
enters=$(focus enter)
(as_user_exec "$WORK/probe" 1) >/dev/null
sleep 0.3
echo "the terminal under the pointer, one probe: $(($(focus leave) - leaves)) leave, $(($(focus enter) - enters)) enter"
enters=$(focus enter)
swaymsg -q seat - cursor move 0 0
sleep 0.3
echo "  then \`seat - cursor move 0 0\`: $(($(focus enter) - enters)) enter"
