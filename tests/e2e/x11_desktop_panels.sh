#!/bin/sh
# x11_desktop_panels.sh - ground on real desktops is what a user sees as a
# window: not a panel at the top, a minimised window or a see-through
# overlay, and a window's visible top, not its X window's.
#
#   tint2   openbox with tint2 as a 30 px bar at the top (a private tint2rc),
#           an xterm below it across the screen: the cat lands on the xterm,
#           its feet within 1 px of the frame's top; led by the cursor it
#           walks along it to the other side; carried up and dropped above
#           it, it lands on it again; a small window opened above its column
#           leaves it standing.
#   xfce    xfwm4 with xfce4-panel at the top (a private panel config): the
#           same landing, drop and small window, when the panel starts.
#   csd     xfwm4 with its compositor and a GTK 3 dialog with client-side
#           decorations (GTK_CSD=1 zenity), whose shadow inside the window
#           _GTK_FRAME_EXTENTS tells: the cat dropped above it stands with
#           its feet within 1 px of the dialog's visible top.
#   hidden  mutter, which keeps a minimised window mapped and marks it
#           _NET_WM_STATE_HIDDEN: the cat standing on an xterm falls to the
#           floor when the xterm is minimised.
#   overlay openbox with a click-through overlay over the whole screen
#           (overlay.c: kept above, a thin border its only pixels, an empty
#           input shape), stacked below the cat and above an xterm: the cat
#           lands on the xterm.
# X11_PANELS picks some of them (default: all five).
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

X11_PANELS=${X11_PANELS:-tint2 xfce csd hidden overlay}
XTERM_TOP=420
PANEL_HEIGHT=30

# Waits up to 10 s for the work area to begin at row TOP or lower (a top
# panel's strut taken): WORK_TOP, where it begins.
wait_work_top() {
    i=0
    while [ $i -lt 100 ]; do
        WORK_TOP=$(xprop -root _NET_WORKAREA 2>/dev/null |
            awk -F'[=,]' '/^_NET_WORKAREA\(CARDINAL\)/ {gsub(/ /, ""); print $3}')
        [ "${WORK_TOP:-0}" -ge "$1" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# An xterm across the screen at XTERM_TOP, shown: GROUND.
open_ground() {
    xterm -geometry 240x20+0+$XTERM_TOP -bg '#30507a' -fg white -T ground -e sh -c 'sleep 600' 2>/dev/null &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    x11_wait_client $!
    GROUND=$CLIENT_WINDOW
}

# check_feet W NAME: the cat's feet against the visible top of window W,
# within 1 px: the lowest row it shows in a second of standing where it
# stands (a cat batting or leaping in place lifts its feet for a while).
check_feet() {
    x11_visible_top "$1"
    x11_geometry "$APP_WINDOW"
    standing=$WIN_Y
    lowest=""
    i=0
    while [ $i -lt 10 ]; do
        x11_feet_row
        if [ "$WIN_Y" = "$standing" ] && [ -n "$FEET_ROW" ] && [ "$FEET_ROW" -gt "${lowest:-0}" ]; then
            lowest=$FEET_ROW
        fi
        sleep 0.1
        i=$((i + 1))
    done
    gap=$((VISIBLE_TOP - ${lowest:-0}))
    [ -n "$lowest" ] && [ "${gap#-}" -le 1 ]
    check "$2: the cat's feet end at row ${lowest:-none}, the visible top is $VISIBLE_TOP" $?
}

# drop_above W X NAME: carries the cat to column X and drops it above row
# 150; it lands on window W.
drop_above() {
    if x11_press_cat; then
        x11_carry_to "$2" 150 0.05
        sleep 0.3
        xdotool mouseup 1
        # Out of the way, above the cat's column, so that nothing leads it off.
        xdotool mousemove "$2" $((PANEL_HEIGHT + 60))
        x11_visible_top "$1"
        expected=$((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
        x11_wait_top 10 "$expected"
        check "$3: the cat dropped above the window lands on it: window top $expected (at ${WIN_Y})" $?
    else
        check "$3: a pixel of the cat is found to carry it" 1
    fi
}

# small_window_above W NAME: a small xterm opened above the column of a cat
# standing on window W, well above its feet: for 2 s the cat's window stays
# where it stands.
small_window_above() {
    x11_visible_top "$1"
    standing=$((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 5 "$standing"
    column=$((WIN_X + 100))
    xterm -geometry 40x4+$((column - 120))+120 -T small -e sh -c 'sleep 600' 2>/dev/null &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    x11_wait_client $!
    small=$CLIENT_WINDOW
    x11_geometry "$small"
    [ -n "$small" ] && [ "$WIN_X" -le "$column" ] && [ $((WIN_X + WIN_W)) -gt "$column" ] &&
        [ $((WIN_Y + WIN_H)) -lt $((standing + X11_STAND_TO_WINDOW_TOP)) ]
    check "$2: the small window is above the cat's column (x $column, from $WIN_X wide $WIN_W, bottom $((WIN_Y + WIN_H)))" $?
    moved=""
    i=0
    while [ $i -lt 20 ]; do
        x11_geometry "$APP_WINDOW"
        [ "$WIN_Y" = "$standing" ] || moved="$moved $WIN_Y"
        sleep 0.1
        i=$((i + 1))
    done
    [ -z "$moved" ]
    check "$2: the cat stays standing on the window under the small window: window top $standing (seen${moved:- nothing else})" $?
}

# Ends a desktop and all it ran, for the next one to start afresh.
next_desktop() {
    x11_end_desktop
    unset X11_WM X11_XFWM4_COMPOSITOR
}

under_tint2() {
    if ! command -v tint2 >/dev/null 2>&1; then
        check "tint2 is installed (make deps)" 1
        return
    fi
    X11_WM=openbox
    x11_start_desktop
    # A bar across the top with a task list and a clock, reserving its height.
    cat >"$X11_WORK/tint2rc" <<EOF
panel_items = TC
panel_position = top center horizontal
panel_size = 100% $PANEL_HEIGHT
panel_layer = top
panel_dock = 0
strut_policy = follow_size
autohide = 0
time1_format = %H:%M
EOF
    HOME=$X11_WORK/home tint2 -c "$X11_WORK/tint2rc" >/dev/null 2>&1 &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    wait_work_top "$PANEL_HEIGHT"
    check "tint2: the panel takes the top of the work area (it begins at ${WORK_TOP:-0})" $?
    open_ground
    x11_start_app
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ]
    check "tint2: the program's window and the xterm appear" $?
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] || return
    x11_visible_top "$GROUND"
    expected=$((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$expected"
    check "tint2: the cat lands on the xterm below the panel: window top $expected (at ${WIN_Y})" $?
    check_feet "$GROUND" "tint2, on the xterm"

    # Led by the cursor to the other side, along the xterm's top.
    x11_geometry "$APP_WINDOW"
    if [ $((WIN_X + 100)) -lt 640 ]; then target=1100; else target=180; fi
    xdotool mousemove "$target" $((VISIBLE_TOP - 20))
    i=0
    reached=1
    while [ $i -lt 200 ]; do
        x11_geometry "$APP_WINDOW"
        distance=$((WIN_X + 100 - target))
        if [ "${distance#-}" -le 150 ]; then reached=0; break; fi
        sleep 0.1
        i=$((i + 1))
    done
    x11_wait_top 5 "$expected"
    [ $? -eq 0 ] && [ $reached -eq 0 ]
    check "tint2: led by the cursor to x $target the cat walks along the xterm (at ${WIN_X},${WIN_Y})" $?
    import -window root "$X11_OUT/x11-desktop-panels-tint2.png" 2>/dev/null

    drop_above "$GROUND" 640 "tint2"
    small_window_above "$GROUND" "tint2"
}

under_xfce() {
    if ! command -v xfce4-panel >/dev/null 2>&1; then
        check "xfce4-panel is installed (make deps)" 1
        return
    fi
    X11_WM=xfwm4
    x11_start_desktop
    # One panel across the top, as the settings store keeps it; the panel
    # reads them over the session bus from xfconfd.
    conf=$X11_WORK/home/.config/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$conf"
    cat >"$conf/xfce4-panel.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="$PANEL_HEIGHT"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="clock"/>
  </property>
</channel>
EOF
    HOME=$X11_WORK/home XDG_CONFIG_HOME=$X11_WORK/home/.config dbus-run-session xfce4-panel --disable-wm-check \
        >/dev/null 2>&1 &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    if ! wait_work_top "$PANEL_HEIGHT"; then
        echo "# xfce: xfce4-panel did not take the top of the work area here; its cases are not run"
        return
    fi
    check "xfce: the panel takes the top of the work area (it begins at $WORK_TOP)" 0
    open_ground
    x11_start_app
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ]
    check "xfce: the program's window and the xterm appear" $?
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] || return
    x11_visible_top "$GROUND"
    expected=$((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$expected"
    check "xfce: the cat lands on the xterm below the panel: window top $expected (at ${WIN_Y})" $?
    drop_above "$GROUND" 640 "xfce"
    small_window_above "$GROUND" "xfce"
}

under_csd() {
    if ! command -v zenity >/dev/null 2>&1; then
        check "zenity is installed (make deps)" 1
        return
    fi
    X11_WM=xfwm4
    X11_XFWM4_COMPOSITOR=on
    x11_start_desktop
    GTK_CSD=1 HOME=$X11_WORK/home zenity --info --width=1000 --title=ground --text=ground >/dev/null 2>&1 &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    x11_wait_client $!
    DIALOG=$CLIENT_WINDOW
    shadow=$(xprop -id "${DIALOG:-0}" _GTK_FRAME_EXTENTS 2>/dev/null | awk -F'[=,]' '/CARDINAL/ {gsub(/ /, ""); print $4}')
    [ -n "$DIALOG" ] && [ "${shadow:-0}" -gt 0 ]
    check "csd: the dialog draws its own frame with a shadow inside its window (top ${shadow:-none})" $?
    [ -n "$DIALOG" ] || return
    xdotool windowmove "$DIALOG" 100 $XTERM_TOP
    x11_start_app
    [ -n "$APP_WINDOW" ]
    check "csd: the program's window appears" $?
    [ -n "$APP_WINDOW" ] || return
    x11_wait_still 10
    drop_above "$DIALOG" 640 "csd"
    check_feet "$DIALOG" "csd, on the dialog"
    import -window root "$X11_OUT/x11-desktop-panels-csd.png" 2>/dev/null
}

under_hidden() {
    X11_WM=mutter
    x11_start_desktop
    open_ground
    x11_start_app
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ]
    check "hidden: the program's window and the xterm appear" $?
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] || return
    x11_visible_top "$GROUND"
    x11_wait_top 10 $((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
    check "hidden: the cat lands on the xterm: window top $((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP)) (at ${WIN_Y})" $?
    xdotool windowminimize "$GROUND"
    i=0
    while ! xprop -id "$GROUND" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    state=$(xwininfo -id "$GROUND" | awk '/Map State/ {print $3}')
    xprop -id "$GROUND" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && [ "$state" = IsViewable ]
    check "hidden: the minimised xterm is marked hidden and stays mapped ($state)" $?
    floor=$(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$floor"
    check "hidden: the cat on the minimised xterm falls to the floor: window top $floor (at ${WIN_Y})" $?
}

under_overlay() {
    mkdir -p "$X11_OUT"
    cc -O2 -o "$X11_OUT/overlay" "$X11_ROOT/tests/e2e/overlay.c" -lX11 -lXext
    check "overlay: the overlay helper builds" $?
    [ -x "$X11_OUT/overlay" ] || return
    X11_WM=openbox
    x11_start_desktop
    open_ground
    # Before the cat, so that the cat's window is mapped above it.
    "$X11_OUT/overlay" &
    EXTRA_PIDS="$EXTRA_PIDS $!"
    x11_wait_client $!
    OVERLAY=$CLIENT_WINDOW
    x11_start_app
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] && [ -n "$OVERLAY" ]
    check "overlay: the program's window, the overlay and the xterm appear" $?
    [ -n "$APP_WINDOW" ] && [ -n "$GROUND" ] && [ -n "$OVERLAY" ] || return
    # The order openbox keeps, bottom to top: xterm, overlay, cat.
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr ',#' '  ' | awk -v g="$(printf 0x%x "$GROUND")" \
        -v o="$(printf 0x%x "$OVERLAY")" -v a="$(printf 0x%x "$APP_WINDOW")" '
        {for (i = 1; i <= NF; i++) if ($i ~ /^0x/) {n++; if ($i == g) gi = n; if ($i == o) oi = n; if ($i == a) ai = n}}
        END {print (gi && oi && ai && gi < oi && oi < ai) ? "below" : "elsewhere"}')
    [ "$order" = below ]
    check "overlay: the overlay is stacked between the xterm and the cat ($order: $(printf "%x %x %x" "$GROUND" "$OVERLAY" "$APP_WINDOW"))" $?
    x11_visible_top "$GROUND"
    expected=$((VISIBLE_TOP - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$expected"
    check "overlay: the cat lands on the xterm under the overlay: window top $expected (at ${WIN_Y})" $?
}

for desktop in $X11_PANELS; do
    "under_$desktop"
    next_desktop
done
x11_finish
