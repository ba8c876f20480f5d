#!/bin/sh
# wine_measure.sh - what the Windows build costs under Wine, beside Neko98 (a
# classic Windows desktop cat, x64 build) in the same Wine prefix and the same
# X server (Xvfb 1280 x 800, no window manager). Both programs run at once;
# every figure of one is taken over the same interval as the other's.
#
# Three cases, each run RUNS times for SECONDS s (PURRLIX_WINE_RUNS,
# PURRLIX_WINE_SECONDS; 3 and 20 unless set):
#   parked   the cursor still in the top-right corner
#   resting  the cursor still, 40 px beside the cat
#   walking  the cursor moved along the floor, left and right, every 0.1 s
# For each: CPU ticks (utime + stime of /proc/PID/stat, 1/100 s) of purrlix.exe,
# of Neko98.exe, of the X server and of the wineserver; private memory (USS:
# Private_Clean + Private_Dirty of /proc/PID/smaps_rollup) at the end of the
# run. While walking, a second X client (xev) notes the time of each of the
# window's ConfigureNotify events: the frame period is the gap between them;
# those of Neko98's window are counted the same way when it maps one, so that
# each program's ticks can be set against the moves a user saw. (Under Wine
# 8 with no window manager its X windows stayed unmapped: it drew its cat
# straight on the desktop, leaving a trail on the root window.)
# Then, once, the floor: bench/wine_floor.c, cross-built here, a bare window
# like the walking cat's moved and redrawn every 30 ms, for SECONDS s beside
# the two (cursor parked), and once more only waiting its frames: what Wine
# charges any program for that much, whatever the program does besides.
#
# Prints a Markdown section on stdout; progress goes to stderr. Measures, never
# fails on a figure; without Wine, Xvfb or the build it says so and exits 0.
# Run on its own: sh bench/wine_measure.sh > wine.md
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE=$ROOT/build/windows/purrlix.exe
# Neko98's zip lies beside the repository, in shared/peers/neko98/. A working
# tree elsewhere (a second worktree, or a clone that make bench runs in a
# scratch folder) finds it beside the repository it came from.
nekoZip() {
    if [ -n "${PURRLIX_NEKO98_ZIP:-}" ]; then
        echo "$PURRLIX_NEKO98_ZIP"
        return
    fi
    common=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)
    origin=$(git -C "$ROOT" config --get remote.origin.url 2>/dev/null)
    for base in "$ROOT" "${common%/.git}" "${origin%/.git}"; do
        case $base in /*) ;; *) continue ;; esac
        if [ -f "$base/../shared/peers/neko98/Neko98_x64.zip" ]; then
            echo "$base/../shared/peers/neko98/Neko98_x64.zip"
            return
        fi
    done
    echo "$ROOT/../shared/peers/neko98/Neko98_x64.zip"
}
NEKO_ZIP=$(nekoZip)
RUNS=${PURRLIX_WINE_RUNS:-3}
SECONDS_EACH=${PURRLIX_WINE_SECONDS:-20}
SCREEN_W=1280
SCREEN_H=800

echo "## Windows build beside Neko98 under Wine"
echo
WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || { [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64; }
[ -n "$WINE" ] || WINE=$(command -v wine || true)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
missing=""
[ -n "$WINE" ] || missing="$missing wine"
for tool in Xvfb xdotool xwininfo xev perl unzip awk; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
[ -f "$EXE" ] || missing="$missing build/windows/purrlix.exe(make windows)"
[ -f "$NEKO_ZIP" ] || missing="$missing Neko98_x64.zip (looked for at $NEKO_ZIP; PURRLIX_NEKO98_ZIP names it)"
if [ -n "$missing" ]; then
    echo "Not measured: missing$missing."
    exit 0
fi
log() { echo "wine_measure: $*" >&2; }

WORK=$(mktemp -d /tmp/purrlix-winebench.XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
XVFB_PID=""
APP_PID=""
NEKO_PID=""
XEV_PID=""
NEKO_XEV_PID=""
FLOOR_PID=""
PATH_PID=""
cleanup() {
    for p in $PATH_PID $XEV_PID $NEKO_XEV_PID $FLOOR_PID $APP_PID $NEKO_PID; do kill "$p" 2>/dev/null; done
    "$WINESERVER" -k 2>/dev/null
    for p in $PATH_PID $XEV_PID $NEKO_XEV_PID $FLOOR_PID $APP_PID $NEKO_PID; do wait "$p" 2>/dev/null; done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

n=131
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -br -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
i=0
while ! xwininfo -root >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 50 ] || { echo "Not measured: Xvfb did not start."; exit 0; }
    sleep 0.1
done
log "a fresh prefix on $DISPLAY"
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
mkdir -p "$WORK/app" "$WORK/neko"
cp "$EXE" "$WORK/app/purrlix.exe"
unzip -q "$NEKO_ZIP" -d "$WORK/neko"
NEKO_EXE=$(find "$WORK/neko" -iname 'neko98.exe' | head -n 1)
# The prefix's wineserver works in a folder named for the prefix's device and inode.
serverDir=$(stat -c '%d %i' "$WINEPREFIX" | awk '{printf "server-%x-%x", $1, $2}')
WINESERVER_PID=""
for p in $(ps -eo pid= -o comm= | awk '$2 ~ /^wineserver/ {print $1}'); do
    case $(readlink "/proc/$p/cwd" 2>/dev/null) in */"$serverDir") WINESERVER_PID=$p ;; esac
done

ticks() { [ -n "$1" ] && awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
uss() { awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s + 0}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
# 1 when the process has Wine's audio driver loaded (a sound has played).
soundLoaded() { awk '{print $6}' "/proc/$1/maps" 2>/dev/null | grep -qi 'mmdevapi\|winealsa\|winepulse' && echo 1 || echo 0; }
winmmLoaded() { awk '{print $6}' "/proc/$1/maps" 2>/dev/null | grep -qi 'winmm' && echo 1 || echo 0; }
# A memory sample: "appUss appSound nekoUss nekoSound" appended to $WORK/memory.
sampleMemory() {
    echo "$(uss "$APP_PID") $(soundLoaded "$APP_PID") $(uss "$NEKO_PID") $(soundLoaded "$NEKO_PID")" >>"$WORK/memory"
}

# The program's X window and where its cat stands: the cat's cell is the
# bottom 64 rows of the 200 x 200 window, centred.
appWindow() { xdotool search --name '^purrlix$' 2>/dev/null | head -n 1; }
catCentre() {
    info=$(xwininfo -id "$APP_WINDOW" 2>/dev/null)
    x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
    y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
    CAT_X=$((x + 100))
    CAT_Y=$((y + 168))
}

cursorPath() {
    end=$(($(date +%s) + $1))
    x=100
    dx=40
    while [ "$(date +%s)" -lt "$end" ]; do
        xdotool mousemove "$x" $((SCREEN_H - 40))
        x=$((x + dx))
        if [ $x -gt $((SCREEN_W - 100)) ] || [ $x -lt 100 ]; then dx=$((-dx)); fi
        sleep 0.1
    done
}

xdotool mousemove $((SCREEN_W - 10)) 10
(cd "$WORK/app" && exec "$WINE" ./purrlix.exe) >"$WORK/purrlix.log" 2>&1 &
APP_PID=$!
(cd "$(dirname "$NEKO_EXE")" && exec "$WINE" "./$(basename "$NEKO_EXE")") >"$WORK/neko.log" 2>&1 &
NEKO_PID=$!
APP_WINDOW=""
i=0
while [ -z "$APP_WINDOW" ] && [ $i -lt 100 ]; do
    sleep 0.2
    APP_WINDOW=$(appWindow)
    i=$((i + 1))
done
if [ -z "$APP_WINDOW" ]; then
    echo "Not measured: purrlix.exe showed no window under Wine."
    exit 0
fi
sleep 5
# Neko98's X windows (Wine names their class after the program), and those of
# them mapped: the window whose moves a user sees, if it has one.
nekoWindows=$(xdotool search --classname '^[Nn][Ee][Kk][Oo]98' 2>/dev/null)
NEKO_WINDOW=""
nekoMapped=0
for w in $nekoWindows; do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable'; then
        nekoMapped=$((nekoMapped + 1))
        [ -n "$NEKO_WINDOW" ] || NEKO_WINDOW=$w
    fi
done
log "Neko98: $(echo $nekoWindows | wc -w) X windows, $nekoMapped of them mapped"
: >"$WORK/memory"
sampleMemory
# Which frame wait the program chose: it loads winmm only for timeBeginPeriod
# (no high-resolution waitable timer) or for a sound.
if [ "$(soundLoaded "$APP_PID")" = 0 ]; then
    if [ "$(winmmLoaded "$APP_PID")" = 1 ]; then timerPath="winmm's timeBeginPeriod(1) with 1 ms waits (no high-resolution timer)"
    else timerPath="no timeBeginPeriod (winmm.dll not loaded): under Wine the program ends each frame's wait on the message wait's own timeout, which Wine's server keeps to the millisecond, instead of setting its high-resolution waitable timer"; fi
else
    timerPath="not told: the cat meowed before the first look"
fi

# One interval of a case: appends "case app neko xserver wineserver appUss nekoUss" to $WORK/cpu.
# The eighth field is how often purrlix.exe's window moved in the interval:
# the cat is not always still when the cursor is (it may still be on its way
# to where the cursor went, or playing). Walking's moves are counted by the
# loop's own xev, which stamps them.
measure() {
    if [ "$1" != walking ]; then
        xev -id "$APP_WINDOW" -event structure 2>/dev/null | perl -ne '$| = 1; print "m\n" if /^ConfigureNotify/' \
            >"$WORK/moves_$1.$run" &
        XEV_PID=$!
    fi
    a0=$(ticks "$APP_PID"); n0=$(ticks "$NEKO_PID"); x0=$(ticks "$XVFB_PID"); w0=$(ticks "$WINESERVER_PID")
    if [ "$1" = walking ]; then
        cursorPath "$SECONDS_EACH" &
        PATH_PID=$!
        wait "$PATH_PID"
        PATH_PID=""
    else
        sleep "$SECONDS_EACH"
    fi
    a1=$(ticks "$APP_PID"); n1=$(ticks "$NEKO_PID"); x1=$(ticks "$XVFB_PID"); w1=$(ticks "$WINESERVER_PID")
    if [ "$1" = walking ]; then
        moved=$(wc -l <"$WORK/moves.$run")
    else
        kill "$XEV_PID" 2>/dev/null
        XEV_PID=""
        moved=$(wc -l <"$WORK/moves_$1.$run")
    fi
    echo "$1 $((a1 - a0)) $((n1 - n0)) $((x1 - x0)) $((w1 - w0)) $(uss "$APP_PID") $(uss "$NEKO_PID") $moved" >>"$WORK/cpu"
    sampleMemory
}

: >"$WORK/cpu"
: >"$WORK/moves"
run=1
while [ $run -le "$RUNS" ]; do
    log "run $run of $RUNS: parked"
    xdotool mousemove $((SCREEN_W - 10)) 10
    sleep 3
    measure parked
    log "run $run of $RUNS: resting"
    catCentre
    xdotool mousemove $((CAT_X + 40)) "$CAT_Y"
    sleep 3
    measure resting
    log "run $run of $RUNS: walking"
    xev -id "$APP_WINDOW" -event structure 2>/dev/null |
        perl -MTime::HiRes=time -ne '$| = 1; printf "%.6f\n", time if /^ConfigureNotify/' >"$WORK/moves.$run" &
    XEV_PID=$!
    : >"$WORK/neko_moves.$run"
    if [ -n "$NEKO_WINDOW" ]; then
        xev -id "$NEKO_WINDOW" -event structure 2>/dev/null |
            perl -ne '$| = 1; print "m\n" if /^ConfigureNotify/' >"$WORK/neko_moves.$run" &
        NEKO_XEV_PID=$!
    fi
    measure walking
    kill "$XEV_PID" $NEKO_XEV_PID 2>/dev/null
    XEV_PID=""
    NEKO_XEV_PID=""
    # Gaps between consecutive moves; one over 100 ms is a pause in the walk.
    awk 'NR > 1 { g = ($1 - p) * 1000; if (g < 100) printf "%.3f\n", g } { p = $1 }' "$WORK/moves.$run" >>"$WORK/moves"
    run=$((run + 1))
done
if ! kill -0 "$APP_PID" 2>/dev/null || ! kill -0 "$NEKO_PID" 2>/dev/null; then
    echo "Not measured: a program ended during the runs."
    exit 0
fi

# floorTicks MODE: "ticks moves" of wine_floor.exe over SECONDS s (MODE: walk
# or still), the cursor parked; "- -" when it could not be built or run.
floorTicks() {
    [ -f "$WORK/floor/wine_floor.exe" ] || { echo "- -"; return; }
    xdotool mousemove $((SCREEN_W - 10)) 10
    (cd "$WORK/floor" && exec "$WINE" ./wine_floor.exe $((SECONDS_EACH + 4)) "$1") >/dev/null 2>&1 &
    FLOOR_PID=$!
    floorWindow=""
    i=0
    while [ -z "$floorWindow" ] && [ $i -lt 50 ]; do
        sleep 0.2
        floorWindow=$(xdotool search --name '^wine_floor$' 2>/dev/null | head -n 1)
        i=$((i + 1))
    done
    sleep 1
    # The program itself: the process whose command line names it.
    floorProcess=$(ps -eo pid= -o args= | awk '/[w]ine_floor\.exe/ {print $1}' | head -n 1)
    if [ -z "$floorWindow" ] || [ -z "$floorProcess" ]; then
        echo "- -"
    else
        xev -id "$floorWindow" -event structure 2>/dev/null | perl -ne '$| = 1; print "m\n" if /^ConfigureNotify/' \
            >"$WORK/floor_moves" &
        XEV_PID=$!
        f0=$(ticks "$floorProcess")
        sleep "$SECONDS_EACH"
        f1=$(ticks "$floorProcess")
        kill "$XEV_PID" 2>/dev/null
        XEV_PID=""
        echo "$((f1 - f0)) $(wc -l <"$WORK/floor_moves")"
    fi
    wait "$FLOOR_PID" 2>/dev/null
    FLOOR_PID=""
}
mkdir -p "$WORK/floor"
if command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1; then
    x86_64-w64-mingw32-gcc -O2 -o "$WORK/floor/wine_floor.exe" "$ROOT/bench/wine_floor.c" -lgdi32 2>"$WORK/floor.log" ||
        log "bench/wine_floor.c did not build (see the log)"
fi
log "the floor: a bare window moved and redrawn every 30 ms"
floorWalk=$(floorTicks walk)
log "the floor: its frame wait alone"
floorStill=$(floorTicks still)

# stats CASE COLUMN: "median (min–max)" over the runs of that case.
stats() {
    awk -v c="$1" -v k="$2" '$1 == c {print $k}' "$WORK/cpu" | sort -n |
        awk '{ v[NR] = $1 } END { if (!NR) { print "-"; exit }
            printf "%s (%s–%s)", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
frames=$(sort -n "$WORK/moves" | awk '{ v[NR] = $1 } END { k = int(NR * 0.99 + 0.5); if (k < 1) k = 1
    if (NR) printf "%.1f %.1f %d", v[int((NR + 1) / 2)], v[k], NR; else print "- - 0" }')
perRun=$(for r in $(seq 1 "$RUNS"); do
    awk 'NR > 1 { g = ($1 - p) * 1000; if (g < 100) print g } { p = $1 }' "$WORK/moves.$r" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR) printf "%.1f", v[int((NR + 1) / 2)]; else printf "-" }'
    echo
done | sort -n | awk '{ v[NR] = $1 } END { printf "%s–%s", v[1], v[NR] }')

wineVersion=$("$WINE" --version 2>/dev/null)
echo "Made by \`sh bench/wine_measure.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $wineVersion, one fresh prefix, one"
echo "Xvfb ${SCREEN_W}x${SCREEN_H} with no window manager, \`purrlix.exe\` and \`Neko98.exe\` (x64) running side by"
echo "side. $RUNS runs of each case, $SECONDS_EACH s each; each cell is the median with the lowest and highest run in"
echo "brackets. CPU is utime + stime of \`/proc/PID/stat\` in clock ticks (1/100 s) over the interval; the X server"
echo "and the wineserver serve both programs, so their figures are the two programs' cost together."
echo
echo "| case ($SECONDS_EACH s) | purrlix.exe ticks | Neko98 ticks | Xvfb ticks | wineserver ticks | purrlix.exe window moves |"
echo "|---|---|---|---|---|---|"
for c in parked resting walking; do
    case $c in
    parked) label="cursor parked in the corner" ;;
    resting) label="cursor resting 40 px from the cat" ;;
    walking) label="cursor moved along the floor" ;;
    esac
    echo "| $label | $(stats $c 2) | $(stats $c 3) | $(stats $c 4) | $(stats $c 5) | $(stats $c 8) |"
done
echo
# Each run's ticks beside its moves, in the order run.
for c in parked resting walking; do
    awk -v c="$c" '$1 == c { printf "%s%s (%s moves)", (n++ ? ", " : ""), $2, $8 }' "$WORK/cpu"
    echo
done | awk 'BEGIN { split("parked resting walking", name) } { printf "%s%s: %s", (NR > 1 ? "; " : "Every run, purrlix.exe ticks (its window moves), in order: "), name[NR], $0 } END { print "." }'
echo
# median CASE COLUMN
median() {
    awk -v c="$1" -v k="$2" '$1 == c {print $k}' "$WORK/cpu" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print "-" }'
}
# verdict MINE LIMIT: met when MINE <= LIMIT
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { if (v != "-" && l != "-" && v + 0 <= l + 0) print "met"; else print "**not met**" }'; }
echo "| Goal (medians of the runs) | purrlix.exe | limit | verdict |"
echo "|---|---|---|---|"
for c in parked resting; do
    echo "| $c: ticks at most Neko98's | $(median $c 2) | $(median $c 3) | $(verdict "$(median $c 2)" "$(median $c 3)") |"
done
twice=$(awk -v n="$(median walking 3)" 'BEGIN { if (n == "-") print "-"; else print 2 * n }')
echo "| walking: ticks at most twice Neko98's | $(median walking 2) | $twice | $(verdict "$(median walking 2)" "$twice") |"
echo
# memoryStats SOUND COLUMN: "median (min–max), n samples" of one program's
# USS over the samples taken with purrlix.exe's sound driver loaded or not.
memoryStats() {
    awk -v w="$1" -v k="$2" '$2 == w {print $k}' "$WORK/memory" | sort -n |
        awk '{ v[NR] = $1 } END { if (!NR) { print "- | -"; exit }
            printf "%s (%s–%s) | %d", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
}
nekoSound=$(awk '$4 == 1' "$WORK/memory" | wc -l)
echo "Private memory (USS = Private_Clean + Private_Dirty of \`/proc/PID/smaps_rollup\`, KiB), sampled 5 s after the"
echo "start and at the end of every run, both programs at the same moments. The cat meows now and then; the"
echo "first meow loads Wine's audio driver into \`purrlix.exe\`, so the samples are split by it. Neko98 had its"
echo "audio driver loaded in $nekoSound of the samples."
echo
echo "| when | purrlix.exe USS | Neko98 USS | samples |"
echo "|---|---|---|---|"
echo "| before purrlix's first meow | $(memoryStats 0 1 | cut -d'|' -f1)| $(memoryStats 0 3) |"
echo "| after it | $(memoryStats 1 1 | cut -d'|' -f1)| $(memoryStats 1 3) |"
echo
set -- $frames
echo "Frame period of \`purrlix.exe\` while walking, from the window's ConfigureNotify events as a second X client"
echo "(\`xev -id W -event structure\`) sees them, gaps over 100 ms (pauses in the walk) left out: median $1 ms,"
echo "99th percentile $2 ms, over $3 moves in all; the median of each run lay in $perRun ms. Neko98 keeps"
echo "its own pace, so it has no figure here."
echo
# perMove COLUMN MOVES: per run, "ticks moves ticks-per-100-moves" of the
# walking case's ticks in that column against the move files named MOVES.N.
perMove() {
    awk -v k="$1" '$1 == "walking" {print $k}' "$WORK/cpu" | {
        r=1
        while read -r t; do
            m=$(wc -l <"$WORK/$2.$r" 2>/dev/null || echo 0)
            awk -v t="$t" -v m="$m" 'BEGIN { if (m > 0) printf "%d %d %.1f\n", t, m, 100 * t / m; else printf "%d %d -\n", t, m }'
            r=$((r + 1))
        done
    }
}
# moveStats COLUMN MOVES FIELD: the median (lowest–highest) of that field over the runs.
moveStats() {
    perMove "$1" "$2" | awk -v f="$3" '{print $f}' | grep -v '^-$' | sort -g |
        awk '{ v[NR] = $1 } END { if (!NR) { print "-"; exit }
            printf "%s (%s–%s)", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
floorRow() {
    set -- $1
    per=$(awk -v t="$1" -v m="$2" 'BEGIN { if (t != "-" && m > 0) printf "%.1f", 100 * t / m; else print "-" }')
    echo "$1 | $2 | $per"
}
echo "What a user saw move while the cursor walked, against the ticks: the ConfigureNotify events of each program's"
echo "mapped window as a second X client sees them (medians of the runs, lowest and highest in brackets; Neko98"
echo "mapped $nekoMapped of its X windows), and the floor,"
echo "\`bench/wine_floor.c\`: a bare window like the cat's (200 x 200, colour-keyed, topmost, the same styles) moved"
echo "4 px and its bottom 64 rows drawn again every 30 ms, and nothing else, measured once for $SECONDS_EACH s beside"
echo "the two with the cursor parked; then once only waiting its frames."
echo
echo "| while walking ($SECONDS_EACH s) | ticks | window moves | ticks per 100 moves |"
echo "|---|---|---|---|"
echo "| purrlix.exe | $(moveStats 2 moves 1) | $(moveStats 2 moves 2) | $(moveStats 2 moves 3) |"
if [ -n "$NEKO_WINDOW" ]; then
    echo "| Neko98 | $(moveStats 3 neko_moves 1) | $(moveStats 3 neko_moves 2) | $(moveStats 3 neko_moves 3) |"
else
    echo "| Neko98 | $(moveStats 3 neko_moves 1) | none: of its $(echo $nekoWindows | wc -w) X windows none is mapped | - |"
fi
echo "| wine_floor.exe, moved and drawn every 30 ms | $(floorRow "$floorWalk") |"
echo "| wine_floor.exe, its frame wait alone | $(floorRow "$floorStill") |"
echo
echo "The frame wait under this Wine: $timerPath."
echo
echo "Commands: CPU \`awk '{print \$14 + \$15}' /proc/PID/stat\` before and after each interval (PIDs of"
echo "\`purrlix.exe\`, \`Neko98.exe\`, \`Xvfb\` and the prefix's \`wineserver\`); memory"
echo "\`awk '/^Private_(Clean|Dirty):/' /proc/PID/smaps_rollup\`; the cursor \`xdotool mousemove\`; frames"
echo "\`xev -id W -event structure\` with each ConfigureNotify stamped by Perl's Time::HiRes."
