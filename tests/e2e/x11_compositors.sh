#!/bin/sh
# x11_compositors.sh - the cat under compositors and a panel that hides from
# the active window: only the cat is seen, never its 200 x 200 box.
#
#   picom    openbox with picom (shadows and fading on) over a grey wallpaper:
#            around the standing cat every pixel is the wallpaper's grey, no
#            dark square or ring.
#   xfwm4    the same with xfwm4's own compositor.
#   dock     xfwm4 with Xfce's dock at the bottom, hiding intelligently: with
#            the cat active and its box over the dock but the cat beside it,
#            the dock stays where it is; a small window made active over it
#            makes it hide (it does hide intelligently).
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

for tool in cc picom xfce4-panel; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "FAIL - $tool is not installed (make deps)"
        exit 1
    fi
done
mkdir -p "$X11_OUT"
cc -O2 -o "$X11_OUT/backdrop" "$X11_ROOT/tests/e2e/backdrop.c" -lX11
check "the backdrop helper builds" $?
[ -x "$X11_OUT/backdrop" ] || x11_finish

# The wallpaper's grey, a channel.
GREY=160

# DRAWN_LEFT DRAWN_TOP DRAWN_RIGHT DRAWN_BOTTOM: the box around the window's
# shape (what it shows), in root coordinates, right and bottom exclusive;
# DRAWN_LEFT empty when the shape is empty. (Outside the shape the window's
# own picture reads black under a compositor, as the cat's outline does.)
drawn_box() {
    x11_geometry "$APP_WINDOW"
    eval "$(xwininfo -shape -id "$APP_WINDOW" 2>/dev/null | awk -v x0="$WIN_X" -v y0="$WIN_Y" -F'[ x+]+' '
        /Window shape extents:/ { w = $(NF - 3); h = $(NF - 2); x = $(NF - 1); y = $NF
            if (w > 0 && h > 0) { print "DRAWN_LEFT=" x0 + x "; DRAWN_TOP=" y0 + y "; DRAWN_RIGHT=" x0 + x + w "; DRAWN_BOTTOM=" y0 + y + h; found = 1 } }
        END { if (!found) print "DRAWN_LEFT="; }')"
}

# Pixels within 40 px of the window, on the screen, that are neither inside
# the box around the cat nor the wallpaper's grey: STRAY. The cat stands
# still first; the box is read before and after the screen, in case the cat
# moved its tail meanwhile.
stray_pixels() {
    x11_wait_still 5
    drawn_box
    l0=$DRAWN_LEFT t0=$DRAWN_TOP r0=$DRAWN_RIGHT b0=$DRAWN_BOTTOM
    left=$((WIN_X - 40))
    top=$((WIN_Y - 40))
    [ $left -lt 0 ] && left=0
    [ $top -lt 0 ] && top=0
    right=$((WIN_X + 240))
    bottom=$((WIN_Y + 240))
    [ $right -gt 1280 ] && right=1280
    [ $bottom -gt 800 ] && bottom=800
    x11_pixels $left $top $((right - left)) $((bottom - top)) >"$X11_WORK/screen.txt"
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" "$X11_OUT/compositor-$1.png" 2>/dev/null
    drawn_box
    STRAY=$(awk -v w=$((right - left)) -v x0=$left -v y0=$top -v g=$GREY \
        -v l0="${l0:-0}" -v t0="${t0:-0}" -v r0="${r0:-0}" -v b0="${b0:-0}" \
        -v l1="${DRAWN_LEFT:-0}" -v t1="${DRAWN_TOP:-0}" -v r1="${DRAWN_RIGHT:-0}" -v b1="${DRAWN_BOTTOM:-0}" '
        function off(v) { return v - g > 24 || g - v > 24 }
        { i = NR - 1; x = i % w + x0; y = int(i / w) + y0
          if (x >= l0 && x < r0 && y >= t0 && y < b0) next
          if (x >= l1 && x < r1 && y >= t1 && y < b1) next
          if (off($1) || off($2) || off($3)) n++ }
        END { print n + 0 }' "$X11_WORK/screen.txt")
}

# The cat standing on the floor of a grey desktop under compositor NAME.
no_ring() {
    "$X11_OUT/backdrop" $GREY $GREY $GREY
    x11_start_app
    [ -n "$APP_WINDOW" ]
    check "$1: the program's window appears" $?
    [ -n "$APP_WINDOW" ] || return
    x11_wait_top 10 616
    check "$1: the cat stands on the floor (window top ${WIN_Y})" $?
    stray_pixels "$1"
    [ -n "$DRAWN_LEFT" ] && [ "$STRAY" -eq 0 ]
    check "$1: around the cat only the wallpaper shows: ${STRAY} other pixels (build/e2e/compositor-$1.png)" $?
}

# ---- picom under openbox ----
X11_WM=openbox
x11_start_desktop
picom --shadow --fading --backend xrender >/dev/null 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"
sleep 1
no_ring picom
x11_end_desktop

# ---- xfwm4's compositor ----
X11_WM=xfwm4
X11_XFWM4_COMPOSITOR=on
x11_start_desktop
no_ring xfwm4
x11_end_desktop

# ---- Xfce's dock that hides intelligently ----
x11_start_desktop
"$X11_OUT/backdrop" $GREY $GREY $GREY
# The dock of Xfce's default layout (48 px, centred at the bottom, hiding
# intelligently) with plugins every panel package has.
conf=$X11_WORK/home/.config/xfce4/xfconf/xfce-perchannel-xml
mkdir -p "$conf"
cat >"$conf/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="autohide-behavior" type="uint" value="1"/>
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="length" type="uint" value="1"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="48"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="showdesktop"/>
    <property name="plugin-2" type="string" value="separator"/>
    <property name="plugin-3" type="string" value="directorymenu"/>
  </property>
</channel>
EOF
HOME=$X11_WORK/home dbus-run-session xfce4-panel >/dev/null 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"

# DOCK DOCK_X DOCK_Y DOCK_W: the panel's window taller than its 3 px
# autohide strip; empty while there is none.
find_dock() {
    DOCK=""
    for w in $(xdotool search --class xfce4-panel 2>/dev/null); do
        x11_geometry "$w"
        if [ "${WIN_H:-0}" -gt 20 ] && [ "${WIN_W:-0}" -gt 20 ]; then
            DOCK=$w
            DOCK_X=$WIN_X
            DOCK_Y=$WIN_Y
            DOCK_W=$WIN_W
        fi
    done
}
i=0
find_dock
while [ -z "$DOCK" ] && [ $i -lt 100 ]; do sleep 0.1; find_dock; i=$((i + 1)); done
[ -n "$DOCK" ]
check "dock: Xfce's dock appears" $?
[ -n "$DOCK" ] || x11_finish
sleep 1
find_dock
up_y=$DOCK_Y
echo "# the dock: ${DOCK_W} px wide at $DOCK_X, $DOCK_Y"

x11_start_app
[ -n "$APP_WINDOW" ] || { check "dock: the program's window appears" 1; x11_finish; }
# It lands on the floor, or on the dock where the survey takes it for ground.
x11_wait_still 10

# The window's left edge, the columns of the cat drawn in it (root
# coordinates, right exclusive) and the dock's top, DELAY s after the cat stood
# still: "window_x drawn_left drawn_right dock_y".
observe() {
    x11_wait_still 5
    sleep "$1"
    drawn_box
    wx=$WIN_X
    x11_geometry "$DOCK"
    echo "$wx ${DRAWN_LEFT:-none} ${DRAWN_RIGHT:-none} $WIN_Y"
}

# Carries the cat so that its window's left edge comes near X, lets it fall
# to the floor there, and sees what the dock does.
drop_at() {
    x11_press_cat || return 1
    x11_geometry "$APP_WINDOW"
    x11_carry_to $((CAT_X + $1 - WIN_X)) 500 0.05
    sleep 0.4
    xdotool mouseup 1
    # Where the survey takes the dock for ground the cat stands on it.
    x11_wait_top 10 616 || true
}

# The window reaches 60 px into the dock from its left; the cat, drawn in
# the window's middle, stays left of it. The press made the window active.
if drop_at $((DOCK_X + 60 - 200)); then
    set -- $(observe 3)
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk -F'[#,]' '{gsub(/ /, "", $2); print $2}')
    [ "$((active))" = "$((APP_WINDOW))" ] && [ "$1" -lt $((DOCK_X + DOCK_W)) ] && [ $(($1 + 200)) -gt "$DOCK_X" ] &&
        [ "$3" != none ] && [ "$3" -le "$DOCK_X" ]
    check "dock: the active cat's box is over the dock, the cat beside it (box from $1, cat $2 to $3, dock from $DOCK_X; active $active)" $?
    [ "$4" = "$up_y" ]
    check "dock: the dock stays up beside the cat: top $up_y (at $4)" $?
else
    check "dock: a pixel of the cat is found to carry it beside the dock" 1
fi

# A small window made active over the dock: the dock makes way, so it does
# hide intelligently here.
xterm -geometry 20x3+$((DOCK_X + 20))+$((up_y + 10)) -T small -e sh -c 'sleep 600' 2>/dev/null &
XTERM_PID=$!
EXTRA_PIDS="$EXTRA_PIDS $XTERM_PID"
small=""
i=0
while [ -z "$small" ] && [ $i -lt 100 ]; do
    sleep 0.05
    small=$(xdotool search --pid "$XTERM_PID" 2>/dev/null | head -n 1)
    i=$((i + 1))
done
if [ -n "$small" ]; then
    timeout 3 xdotool windowactivate --sync "$small" 2>/dev/null
    xdotool mousemove 200 200
    i=0
    x11_geometry "$DOCK"
    while [ "$WIN_Y" = "$up_y" ] && [ $i -lt 50 ]; do sleep 0.1; x11_geometry "$DOCK"; i=$((i + 1)); done
    [ "$WIN_Y" != "$up_y" ]
    check "dock: a small active window over the dock hides it (dock top $WIN_Y)" $?
else
    check "dock: a small xterm appears over the dock" 1
fi
x11_finish
