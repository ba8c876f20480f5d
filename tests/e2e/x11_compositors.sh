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
#            the dock stays where it is; with the cat itself over the dock it
#            hides, as for any small window there.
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

fresh_desktop() {
    x11_cleanup
    APP_PID=""
    EXTRA_PIDS=""
    OPENBOX_PID=""
    XVFB_PID=""
    X11_WORK=""
}

# Pixels within 40 px of the window, on the screen, that are neither the
# cat (opaque in the window's own picture) nor the wallpaper's grey: STRAY.
# The cat stands still first, so both pictures show the same picture of it.
stray_pixels() {
    x11_wait_still 5
    x11_geometry "$APP_WINDOW"
    left=$((WIN_X - 40))
    top=$((WIN_Y - 40))
    [ $left -lt 0 ] && left=0
    [ $top -lt 0 ] && top=0
    right=$((WIN_X + 240))
    bottom=$((WIN_Y + 240))
    [ $right -gt 1280 ] && right=1280
    [ $bottom -gt 800 ] && bottom=800
    import -window "$APP_WINDOW" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 >"$X11_WORK/own.txt"
    x11_pixels $left $top $((right - left)) $((bottom - top)) >"$X11_WORK/screen.txt"
    STRAY=$(awk -v w=$((right - left)) -v x0=$((left - WIN_X)) -v y0=$((top - WIN_Y)) -v g=$GREY '
        function off(v) { return v - g > 24 || g - v > 24 }
        FNR == NR { i = NR - 1; cat[i % 200 "," int(i / 200)] = !($1 > 200 && $2 < 60 && $3 > 200); next }
        { i = FNR - 1; x = i % w + x0; y = int(i / w) + y0
          if (cat[x "," y]) next
          if (off($1) || off($2) || off($3)) n++ }
        END { print n + 0 }' "$X11_WORK/own.txt" "$X11_WORK/screen.txt")
    cp "$X11_WORK/screen.txt" "$X11_OUT/compositor-$1.txt"
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" "$X11_OUT/compositor-$1.png" 2>/dev/null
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
    # A few stray pixels are the cat's tail or ear moving between the two pictures.
    [ "$STRAY" -lt 100 ]
    check "$1: around the cat only the wallpaper shows: $STRAY other pixels (build/e2e/compositor-$1.png)" $?
}

# ---- picom under openbox ----
X11_WM=openbox
x11_start_desktop
picom --shadow --fading --backend xrender >/dev/null 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"
sleep 1
no_ring picom
fresh_desktop

# ---- xfwm4's compositor ----
X11_WM=xfwm4
X11_XFWM4_COMPOSITOR=on
x11_start_desktop
no_ring xfwm4
fresh_desktop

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
x11_wait_top 10 616
check "dock: the cat stands on the floor (window top ${WIN_Y})" $?

# The window's left edge, the columns of the cat drawn in it (from the
# window's own picture, in root coordinates) and the dock's place after DELAY s.
# Prints "window_x drawn_left drawn_right dock_y".
observe() {
    x11_wait_still 5
    sleep "$1"
    x11_geometry "$APP_WINDOW"
    wx=$WIN_X
    drawn=$(import -window "$APP_WINDOW" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 | awk -v x0="$wx" '
        { i = NR - 1; x = i % 200
          if (!($1 > 200 && $2 < 60 && $3 > 200)) { if (!f || x < l) l = x; if (!f || x > r) r = x; f = 1 } }
        END { if (f) print x0 + l, x0 + r; else print "none none" }')
    x11_geometry "$DOCK"
    echo "$wx $drawn $WIN_Y"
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
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    [ "$((active))" = "$((APP_WINDOW))" ] && [ "$1" -lt $((DOCK_X + DOCK_W)) ] && [ $(($1 + 200)) -gt "$DOCK_X" ] &&
        [ "$3" != none ] && [ "$3" -lt "$DOCK_X" ]
    check "dock: the active cat's box is over the dock, the cat beside it (box from $1, cat $2..$3, dock from $DOCK_X)" $?
    [ "$4" = "$up_y" ]
    check "dock: the dock stays up beside the cat: top $up_y (at $4)" $?
else
    check "dock: a pixel of the cat is found to carry it beside the dock" 1
fi

# The cat itself over the dock: the dock makes way, as for a small window.
if drop_at $((DOCK_X + DOCK_W / 2 - 100)); then
    set -- $(observe 3)
    [ "$2" != none ] && [ "$3" -ge "$DOCK_X" ] && [ "$2" -lt $((DOCK_X + DOCK_W)) ] && [ "$4" != "$up_y" ]
    check "dock: the dock hides under the cat (cat $2..$3, dock top $4)" $?
else
    check "dock: a pixel of the cat is found to carry it over the dock" 1
fi
x11_finish
