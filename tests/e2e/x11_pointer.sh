#!/bin/sh
# x11_pointer.sh - the cat sees the pointer however it is moved.
#
# Two ways of moving the pointer, each on a fresh program:
#   xtest  XTEST relative motion (xdotool mousemove_relative), which input
#          devices' raw motion reports
#   warp   XWarpPointer from another client (tests/e2e/warp.c), which nothing
#          reports (xdotool mousemove is such a warp too)
# With each, the cat follows the cursor along the floor one way and back, bats
# a cursor resting just above its head (the program nudges the cursor), and
# catches and carries a cursor resting beside it (the cursor then rides at the
# cat's mouth while the window moves). Pouncing and catching are chances, so the
# cursor is put beside the cat again until it is carried, for up to 60 s.
#
# Then a click through the window's transparent part: once the cat has been
# clicked (its window active), a right click on a transparent pixel of the
# window's square goes to the desktop below and opens no menu of the cat's.
set -u
. "$(dirname "$0")/x11_lib.sh"
trap x11_cleanup EXIT

x11_start_desktop
if ! command -v cc >/dev/null 2>&1; then
    echo "FAIL - no C compiler (cc) for the warp helper"
    exit 1
fi
cc -O2 -o "$X11_OUT/warp" "$X11_ROOT/tests/e2e/warp.c" -lX11
check "the warp helper builds" $?
[ -x "$X11_OUT/warp" ] || x11_finish

# The cat's middle (its 64 px cell sits at the window's bottom middle, 68 px in).
CAT_MIDDLE_X=100
CAT_MIDDLE_Y=168

# POINTER_X POINTER_Y: where the pointer is.
pointer_at() { eval "$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^X=/POINTER_X=/p; s/^Y=/POINTER_Y=/p')"; }

# move_to HOW X Y: puts the pointer at X, Y by HOW (xtest or warp).
move_to() {
    if [ "$1" = warp ]; then
        "$X11_OUT/warp" "$2" "$3"
        return
    fi
    # Relative motion may be accelerated: step until it is there.
    tries=0
    pointer_at
    while [ "$POINTER_X,$POINTER_Y" != "$2,$3" ] && [ $tries -lt 20 ]; do
        dx=$(($2 - POINTER_X))
        dy=$(($3 - POINTER_Y))
        # Small steps are never accelerated.
        [ $dx -gt 4 ] && dx=$((dx > 40 ? dx / 2 : 4))
        [ $dx -lt -4 ] && dx=$((dx < -40 ? dx / 2 : -4))
        [ $dy -gt 4 ] && dy=$((dy > 40 ? dy / 2 : 4))
        [ $dy -lt -4 ] && dy=$((dy < -40 ? dy / 2 : -4))
        xdotool mousemove_relative -- "$dx" "$dy"
        pointer_at
        tries=$((tries + 1))
        [ $tries -ge 20 ] && break
    done
}

# glide_to HOW X Y: moves there in steps of about 40 px, 50 ms apart, as a hand would.
glide_to() {
    pointer_at
    gx=$POINTER_X
    gy=$POINTER_Y
    while [ "$gx,$gy" != "$2,$3" ]; do
        d=$(($2 - gx)); [ $d -gt 40 ] && d=40; [ $d -lt -40 ] && d=-40; gx=$((gx + d))
        d=$(($3 - gy)); [ $d -gt 40 ] && d=40; [ $d -lt -40 ] && d=-40; gy=$((gy + d))
        move_to "$1" "$gx" "$gy"
        sleep 0.05
    done
}

# wait_middle_near X SECONDS: waits until the cat's middle is within 120 px of X.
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

for how in xtest warp; do
    echo "# pointer moved by $how"
    x11_start_app
    [ -n "$APP_WINDOW" ]
    check "$how: the window appears" $?
    [ -n "$APP_WINDOW" ] || continue
    floor=$(x11_work_area_height)
    stand=$((floor - X11_STAND_TO_WINDOW_TOP))
    x11_wait_top 10 "$stand"
    check "$how: the cat stands on the floor" $?
    line=$((stand + CAT_MIDDLE_Y))

    # ---- follows ----
    glide_to "$how" 250 "$line"
    wait_middle_near 250 20
    check "$how: the cat follows the cursor to the left (middle at $((WIN_X + CAT_MIDDLE_X)))" $?
    glide_to "$how" 1000 "$line"
    wait_middle_near 1000 20
    check "$how: and back to the right (middle at $((WIN_X + CAT_MIDDLE_X)))" $?

    # ---- bats a cursor just above its head ----
    x11_wait_still 5
    batted=1
    tries=0
    while [ $batted -ne 0 ] && [ $tries -lt 4 ]; do
        x11_geometry "$APP_WINDOW"
        px=$((WIN_X + CAT_MIDDLE_X))
        py=$((WIN_Y + CAT_MIDDLE_Y - 20))
        move_to "$how" "$px" "$py"
        i=0
        while [ $i -lt 50 ]; do
            sleep 0.1
            pointer_at
            if [ "$POINTER_X,$POINTER_Y" != "$px,$py" ]; then
                # A bat knocks the cursor up, a little to the side;
                # a catch would take it down to the mouth.
                ddx=$((POINTER_X - px)); [ $ddx -lt 0 ] && ddx=$((-ddx))
                [ "$POINTER_Y" -lt "$py" ] && [ $ddx -le 20 ] && batted=0
                break
            fi
            i=$((i + 1))
        done
        tries=$((tries + 1))
    done
    [ $batted -eq 0 ]
    check "$how: the cat bats a cursor resting above its head (put at $px,$py, now $POINTER_X,$POINTER_Y)" $?

    # ---- catches and carries a cursor beside it ----
    carried=1
    end=$(($(date +%s) + 60))
    while [ $carried -ne 0 ] && [ "$(date +%s)" -lt "$end" ]; do
        x11_wait_still 3
        side=$((WIN_X > 640 ? -60 : 60))
        px=$((WIN_X + CAT_MIDDLE_X + side))
        py=$((WIN_Y + CAT_MIDDLE_Y))
        move_to "$how" "$px" "$py"
        i=0
        # At the mouth, away from where it was left, twice in a row while
        # the window moves: carried.
        seen=0
        last_win=""
        while [ $i -lt 40 ]; do
            sleep 0.1
            pointer_at
            x11_geometry "$APP_WINDOW"
            rx=$((POINTER_X - WIN_X))
            ry=$((POINTER_Y - WIN_Y))
            far=$((POINTER_X - px))
            [ $far -lt 0 ] && far=$((-far))
            if [ $far -ge 20 ] && [ $rx -ge 76 ] && [ $rx -le 124 ] && [ $ry -ge 160 ] && [ $ry -le 180 ] &&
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
    check "$how: the cat catches the cursor and carries it (at $POINTER_X,$POINTER_Y, window at $WIN_X)" $?

    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "$how: Esc ends the program with exit code 0 (${APP_STATUS:-still running})" $?
done

# ---- a click through the transparent part ----
x11_start_app
[ -n "$APP_WINDOW" ]
check "the window appears again" $?
[ -n "$APP_WINDOW" ] || x11_finish
x11_wait_top 10 $(($(x11_work_area_height) - X11_STAND_TO_WINDOW_TOP))
xdotool mousemove 1270 10
x11_wait_still 5
x11_find_cat "$APP_WINDOW" 136 183
[ -n "$CAT_X" ] || x11_finish
# A left click on the cat makes its window the active one.
xdotool mousemove "$CAT_X" "$CAT_Y"
x11_click 1
sleep 0.3
xdotool mousemove 1270 10
x11_wait_still 5
active=$(xdotool getactivewindow 2>/dev/null)
[ "$active" = "$APP_WINDOW" ]
check "a click on the cat makes its window active" $?
# The menu shows in the window's shape: the panel stands far taller than the
# cat (over 90 px against 64 at most). The window's top-right corner is far
# from the cat and transparent.
shape_of() { xwininfo -shape -id "$APP_WINDOW" | awk '/Window shape extents/ {print $4}'; }
shape_height() { echo "$1" | sed 's/^[0-9]*x\([0-9]*\).*/\1/'; }
shape_before=$(shape_of)
# The pointer rests there first, as a person's would.
xdotool mousemove $((WIN_X + 195)) $((WIN_Y + 5))
sleep 0.5
xdotool mousedown 3
sleep 0.15
xdotool mouseup 3
sleep 0.4
shape_after=$(shape_of)
[ "$(shape_height "$shape_after")" -lt 90 ]
check "a right click through the transparent part opens no menu of the cat's (shape $shape_before, then $shape_after)" $?
# The desktop's own menu, if it opened, closes with a click beside it.
xdotool mousemove 640 100
x11_click 1
sleep 0.3
# And the cat's own pixel still opens it. A cat that took a step between
# finding it and pressing is missed, so a person would press again: up to three tries.
for try in 1 2 3; do
    x11_find_cat "$APP_WINDOW" 136 183
    xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
    sleep 0.15
    xdotool mouseup 3
    sleep 0.4
    shape_after=$(shape_of)
    [ "$(shape_height "$shape_after")" -ge 90 ] && break
    # A press beside the cat may have opened the desktop's menu: close it.
    xdotool mousemove 640 100
    x11_click 1
    sleep 0.3
done
[ "$(shape_height "$shape_after")" -ge 90 ]
check "while a right click on the cat opens it (shape $shape_before, then $shape_after)" $?

x11_finish
