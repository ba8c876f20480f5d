#!/bin/sh
# check_packages.sh - the release packages in dist/ (make dist) as a user gets them.
#
# Both: SHA256SUMS matches them; their version is the build's.
# The Debian package: lintian finds no error (every tag it reports is shown);
# its control fields, files, icons, copyright and changelog are what Debian
# expects; it carries the KWin script and the GNOME Shell extension (in place
# for Shell 43-44, a bundle for 45 and later); the program is dynamically linked. It is installed with dpkg into a
# throwaway root in a folder whose name has a space and a non-ASCII letter,
# with a database of its own, so the machine's packages are left as they were.
# The installed program, run from that tree under Xvfb and openbox (as nobody
# when run as root, since root may write anywhere), answers --version, lands
# on the floor, opens the page installed with it through the desktop's handler
# as one percent-encoded file:// argument when WEBSITE is chosen, and on Esc
# ends with code 0 and writes its save in $XDG_STATE_HOME/purrlix, because it
# cannot write beside itself. Purging the package leaves nothing of it behind.
# The Windows zip: one folder with purrlix.exe, README.txt, LICENSE.txt and
# purrlix.html; the version resource names the version; unpacked into such a
# folder, purrlix.exe runs under Wine: --version answers in a message box, the
# cat lands, WEBSITE opens the purrlix.html beside it (through Wine's browser
# launcher, which hands it on to the desktop's handler), Esc ends it with code 0
# and a 24-byte tib.dat beside the exe.
#
# Every check is reported; the script fails at the end if any failed.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ROOT/tests/e2e/x11_lib.sh"

DIST=$ROOT/dist
if [ ! -f "$ROOT/build/dist/linux/release.sh" ]; then
    echo "FAIL - no packages to check (make dist)"
    exit 1
fi
. "$ROOT/build/dist/linux/release.sh"
VERSION=$PURRLIX_VERSION
DEB=$DIST/purrlix_${VERSION}_$(dpkg --print-architecture).deb
ZIP=$DIST/purrlix-${VERSION}-windows-x64.zip
for f in "$DEB" "$ZIP" "$DIST/SHA256SUMS"; do
    [ -f "$f" ] || { echo "FAIL - $f is missing (make dist)"; exit 1; }
done
for tool in lintian dpkg-deb desktop-file-validate exiftool unzip setpriv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL - $tool is not installed (make deps)"; exit 1; }
done

# Files of this run; the program runs as another user below and must reach them.
WORK=$(mktemp -d /tmp/purrlix-dist.XXXXXX)
chmod 0755 "$WORK"
INST=""
UNZIPPED=""
WINE_PIDS=""
WINESERVER=""
cleanup() {
    for p in $WINE_PIDS; do kill "$p" 2>/dev/null; done
    [ -n "$WINESERVER" ] && WINEPREFIX="$WINE_PREFIX" "$WINESERVER" -k 2>/dev/null
    x11_cleanup
    rm -rf "$WORK"
    [ -n "$INST" ] && rm -rf "$INST"
    [ -n "$UNZIPPED" ] && rm -rf "$UNZIPPED"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# check_cmd NAME COMMAND...: passes when the command succeeds.
check_cmd() {
    name=$1
    shift
    "$@"
    check "$name" $?
}

# file_address PATH: the file:// address of PATH, each byte but letters,
# digits, "-._~" and "/" percent-encoded (upper-case hex).
file_address() {
    printf '%s' "$1" | od -An -v -tx1 | awk '
        BEGIN { printf "file://"; hex = "0123456789abcdef" }
        { for (i = 1; i <= NF; i++) {
              n = (index(hex, substr($i, 1, 1)) - 1) * 16 + index(hex, substr($i, 2, 1)) - 1
              if ((n >= 48 && n <= 57) || (n >= 65 && n <= 90) || (n >= 97 && n <= 122) ||
                  n == 45 || n == 46 || n == 95 || n == 126 || n == 47) printf "%c", n
              else printf "%%%s", toupper($i) } }'
}

# choose_website: right-clicks the cat in APP_WINDOW and chooses WEBSITE, the
# menu's first row (its rows are 10 px apart from 78 px down; an item answers 4
# to 12 px into its row), until the stand-in handler has written what it got,
# at most three times: the cat may move between the look and the press.
choose_website() {
    rm -f "$OPENED/args"
    attempt=0
    while [ $attempt -lt 3 ] && [ ! -s "$OPENED/args" ]; do
        attempt=$((attempt + 1))
        x11_wait_still 5
        x11_find_cat "$APP_WINDOW" 136 183
        [ -n "$CAT_X" ] || continue
        xdotool mousemove "$CAT_X" "$CAT_Y" mousedown 3
        sleep 0.15
        xdotool mouseup 3
        sleep 0.4
        x11_geometry "$APP_WINDOW"
        xdotool mousemove $((WIN_X + 100)) $((WIN_Y + 78 + 8))
        sleep 0.2
        x11_click 1
        i=0
        while [ ! -s "$OPENED/args" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    done
}

echo "# both packages"
check_cmd "SHA256SUMS matches both packages" sh -c "cd '$DIST' && sha256sum --quiet -c SHA256SUMS"
for f in "$DEB" "$ZIP"; do
    check_cmd "SHA256SUMS lists $(basename "$f")" grep -q " $(basename "$f")\$" "$DIST/SHA256SUMS"
done

echo "# the Debian package"
lintian -I -E --pedantic --display-level '>=pedantic' "$DEB" >"$WORK/lintian.txt" 2>/dev/null
LINTIAN_STATUS=$?
sed 's/^/     /' "$WORK/lintian.txt"
[ $LINTIAN_STATUS -eq 0 ] && ! grep -q '^E:' "$WORK/lintian.txt"
check "lintian finds no error ($(grep -c '^W:' "$WORK/lintian.txt") warnings)" $?

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = purrlix ] && [ "$(field Version)" = "$VERSION" ]
check "the package is purrlix $VERSION ($(field Package) $(field Version))" $?
DEPENDS=$(field Depends)
case "$DEPENDS" in *libc6*libx11-6*) true ;; *) false ;; esac
check "Depends names the C library and Xlib ($DEPENDS)" $?
field Description | sed -n 2p | grep -q 'desktop'
check "the description says what it is ($(field Description | head -n 1))" $?

EXTRACT=$WORK/extract
mkdir -p "$EXTRACT"
dpkg-deb -x "$DEB" "$EXTRACT"
for f in usr/bin/purrlix usr/share/applications/purrlix.desktop usr/share/man/man6/purrlix.6.gz \
    usr/share/doc/purrlix/copyright usr/share/doc/purrlix/changelog.gz usr/share/doc/purrlix/purrlix.html; do
    check_cmd "the package holds /$f" test -s "$EXTRACT/$f"
done
# What the desktops of a Wayland session load: the KWin script, the GNOME
# Shell extension for Shell 43-44 in place, and for 45 and later as a bundle.
GNOME_EXT=usr/share/gnome-shell/extensions/purrlix@purrlix.github.io
GNOME_ZIP=usr/share/purrlix/gnome-shell/purrlix@purrlix.github.io.shell45.zip
for f in usr/share/purrlix/kwin/purrlix.js $GNOME_EXT/metadata.json $GNOME_EXT/extension.js \
    $GNOME_EXT/report.js $GNOME_EXT/watch.js $GNOME_ZIP; do
    check_cmd "the package holds /$f" test -s "$EXTRACT/$f"
done
grep -q '"uuid": "purrlix@purrlix.github.io"' "$EXTRACT/$GNOME_EXT/metadata.json" &&
    grep -q '"shell-version": \["43", "44"\]' "$EXTRACT/$GNOME_EXT/metadata.json" &&
    grep -q '^const .* = imports\.gi;' "$EXTRACT/$GNOME_EXT/extension.js"
check "the installed extension is the Shell 43-44 form ($(grep -o '"shell-version": [^]]*]' "$EXTRACT/$GNOME_EXT/metadata.json"))" $?
mkdir -p "$WORK/shell45"
unzip -q "$EXTRACT/$GNOME_ZIP" -d "$WORK/shell45" 2>/dev/null
[ "$(cd "$WORK/shell45" && ls | tr '\n' ' ')" = "extension.js metadata.json report.js watch.js " ] &&
    grep -q '"shell-version": \["45", "46", "47", "48"\]' "$WORK/shell45/metadata.json" &&
    grep -q '^import .* from .gi://Gio.;' "$WORK/shell45/extension.js" &&
    grep -q '^export {.*windowsText' "$WORK/shell45/report.js" && grep -q '^export {.*startReporting' "$WORK/shell45/watch.js"
check "the Shell 45 bundle holds the module form, its files at the top ($(cd "$WORK/shell45" && ls | tr '\n' ' '))" $?
file -L "$EXTRACT/usr/bin/purrlix" | grep -q 'dynamically linked'
check "/usr/bin/purrlix is dynamically linked" $?
readelf -d "$EXTRACT/usr/bin/purrlix" | grep -q 'NEEDED.*libX11\.so'
check "... against the shared Xlib" $?
for size in 16 32 48 64 128 256; do
    icon=$EXTRACT/usr/share/icons/hicolor/${size}x${size}/apps/purrlix.png
    file "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size"
    check "a ${size} x ${size} PNG icon in the hicolor theme" $?
done
check_cmd "the desktop entry is valid" desktop-file-validate "$EXTRACT/usr/share/applications/purrlix.desktop"
grep -q '^Exec=purrlix$' "$EXTRACT/usr/share/applications/purrlix.desktop" &&
    grep -q '^Icon=purrlix$' "$EXTRACT/usr/share/applications/purrlix.desktop"
check "the desktop entry starts purrlix with its icon" $?
COPYRIGHT=$EXTRACT/usr/share/doc/purrlix/copyright
head -n 1 "$COPYRIGHT" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
check "the copyright file is in the machine-readable format" $?
# The stand-alone licence paragraph's text, unindented, is the LICENSE file's from its grant on.
awk '/^License: Expat$/ {seen++; next} seen == 2 {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' "$COPYRIGHT" \
    >"$WORK/licence"
sed -n '/^Permission/,$p' "$ROOT/LICENSE" | cmp -s - "$WORK/licence"
check "the copyright file holds the MIT licence text" $?
zcat "$EXTRACT/usr/share/doc/purrlix/changelog.gz" | head -n 1 | grep -q "^purrlix ($VERSION) "
check "the changelog's latest entry is $VERSION" $?
zcat "$EXTRACT/usr/share/man/man6/purrlix.6.gz" | grep -q "^\.TH PURRLIX 6 .*\"purrlix $VERSION\""
check "the manual page is section 6 of purrlix $VERSION" $?
grep -q "Version $VERSION" "$EXTRACT/usr/share/doc/purrlix/purrlix.html" &&
    grep -q "MIT" "$EXTRACT/usr/share/doc/purrlix/purrlix.html"
check "the page names the version and the licence" $?

# ---- installed into a throwaway root and run from there ----
HOST_STATUS=$(md5sum </var/lib/dpkg/status)
HOST_HAD=$(dpkg-query -W -f '${Status}' purrlix 2>/dev/null)
INST=$(mktemp -d "/tmp/purrlix root ü.XXXXXX")
# The program runs as another user below: the tree must be open to it.
chmod 0755 "$INST"
mkdir -p "$INST/var/lib/dpkg/info" "$INST/var/lib/dpkg/updates"
: >"$INST/var/lib/dpkg/status"
if [ "$(id -u)" = 0 ]; then
    DPKG="dpkg"
else
    DPKG="fakeroot dpkg --force-not-root"
fi
# The libraries it depends on are the machine's, not in this root's database.
dpkg_here() { $DPKG --root="$INST" --log="$WORK/dpkg.log" "$@"; }
dpkg_here --force-depends -i "$DEB" >"$WORK/dpkg-install.txt" 2>&1
check "dpkg installs the package into the throwaway root" $?
[ "$(dpkg_here -s purrlix 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed" ]
check "... where its database lists it as installed" $?
dpkg_here -L purrlix >"$WORK/package-files" 2>/dev/null

PROGRAM=$INST/usr/bin/purrlix
[ "$("$PROGRAM" --version)" = "purrlix $VERSION" ]
check "the installed program answers --version with $VERSION ($("$PROGRAM" --version))" $?

X11_PROGRAM=$PROGRAM
x11_start_desktop
STATE=$WORK/state
OPENED=$WORK/opened
mkdir -p "$STATE" "$OPENED" "$WORK/bin"
# The desktop's handler, standing in: it writes down how many arguments it got and what they were.
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$OPENED/args"
EOF
chmod 0755 "$WORK/bin/xdg-open"
RUN=""
if [ "$(id -u)" = 0 ]; then
    # nobody cannot write into the installed tree, as a user cannot into /usr/bin.
    chown nobody "$STATE" "$OPENED"
    xhost +si:localuser:nobody >/dev/null 2>&1
    RUN="setpriv --reuid=nobody --regid=nogroup --clear-groups"
else
    chmod a-w "$INST/usr/bin"
fi
(cd / && exec $RUN env PATH="$WORK/bin:$PATH" HOME="$WORK/nohome" XDG_STATE_HOME="$STATE" \
    "$PROGRAM" 2>"$WORK/stderr.txt") &
APP_PID=$!
x11_wait_window
[ -n "$APP_WINDOW" ]
check "the installed program's window appears" $?
if [ -n "$APP_WINDOW" ]; then
    floor=$(x11_work_area_height)
    x11_wait_top 10 $((floor - X11_STAND_TO_WINDOW_TOP))
    check "the cat lands on the floor" $?

    # The build's web site when it names one, else the page installed with the program.
    EXPECTED=${PURRLIX_WEBSITE:-$(file_address "$INST/usr/share/doc/purrlix/purrlix.html")}
    choose_website
    printf '1\n%s\n' "$EXPECTED" | cmp -s - "$OPENED/args"
    check "WEBSITE hands its address to the desktop as one argument, $EXPECTED (got: $(tr '\n' ' ' <"$OPENED/args" 2>/dev/null))" $?

    x11_press_escape
    [ "${APP_STATUS:-running}" = 0 ]
    check "Esc ends it with exit code 0 (${APP_STATUS:-still running})" $?
    bytes=$(wc -c <"$STATE/purrlix/tib.dat" 2>/dev/null | tr -d ' ')
    [ "${bytes:-0}" = 24 ]
    check "the save is written to \$XDG_STATE_HOME/purrlix/tib.dat (${bytes:-no file})" $?
    [ ! -e "$INST/usr/bin/tib.dat" ]
    check "... and not beside the installed program" $?
fi
[ "$(id -u)" = 0 ] || chmod u+w "$INST/usr/bin"

dpkg_here --purge purrlix >"$WORK/dpkg-purge.txt" 2>&1
check "dpkg purges the package" $?
left=""
while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    if [ -f "$INST$path" ] || { [ -d "$INST$path" ] && [ -n "$(ls -A "$INST$path")" ]; }; then left="$left $path"; fi
done <"$WORK/package-files"
[ -s "$WORK/package-files" ] && [ -z "$left" ]
check "none of its $(wc -l <"$WORK/package-files") paths is left behind${left:+:$left}" $?
others=$(cd "$INST" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$others" ]
check "nothing but the throwaway database is left in the root${others:+: $others}" $?
[ "$(md5sum </var/lib/dpkg/status)" = "$HOST_STATUS" ] &&
    [ "$(dpkg-query -W -f '${Status}' purrlix 2>/dev/null)" = "$HOST_HAD" ]
check "the machine's own package database is unchanged" $?

echo "# the Windows zip"
unzip -Z1 "$ZIP" | LC_ALL=C sort >"$WORK/zip-list"
printf '%s\n' "purrlix-$VERSION/" "purrlix-$VERSION/LICENSE.txt" "purrlix-$VERSION/README.txt" \
    "purrlix-$VERSION/purrlix.exe" "purrlix-$VERSION/purrlix.html" | LC_ALL=C sort | cmp -s - "$WORK/zip-list"
check "the zip holds one folder with purrlix.exe, README.txt, LICENSE.txt and purrlix.html" $?
UNZIPPED=$(mktemp -d "/tmp/purrlix zip ü.XXXXXX")
unzip -q "$ZIP" -d "$UNZIPPED"
APP=$UNZIPPED/purrlix-$VERSION
tr -d '\r' <"$APP/LICENSE.txt" | cmp -s - "$ROOT/LICENSE"
check "LICENSE.txt is the licence" $?
grep -q "purrlix $VERSION" "$APP/README.txt" && grep -qi "uninstall" "$APP/README.txt" && grep -q "tib.dat" "$APP/README.txt"
check "README.txt names the version, the save and how to uninstall" $?
VERSIONS=$(exiftool -s3 -FileVersionNumber -ProductVersionNumber -FileVersion -ProductVersion "$APP/purrlix.exe" | tr '\n' ' ')
[ "$VERSIONS" = "$VERSION.0 $VERSION.0 $VERSION $VERSION " ]
check "the version resource says $VERSION ($VERSIONS)" $?

WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINE_PREFIX=$WORK/wineprefix
export WINEPREFIX="$WINE_PREFIX" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
# The prefix is made on this display, so its wineserver serves the program's windows.
"$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1
# Web pages open with Wine's browser launcher, which hands them to the desktop's
# handler: here the stand-in, found first on the PATH.
"$WINE" reg add 'HKCR\.html' /ve /d htmlfile /f >>"$WORK/wineboot.log" 2>&1
"$WINE" reg add 'HKCR\htmlfile\shell\open\command' /ve /d 'C:\windows\system32\winebrowser.exe "%1"' /f \
    >>"$WORK/wineboot.log" 2>&1
export PATH="$WORK/bin:$PATH"

# wine_window SECONDS: the first visible window titled purrlix, or nothing.
wine_window() {
    i=0
    while [ $i -lt $(($1 * 5)) ]; do
        w=$(xdotool search --onlyvisible --name '^purrlix$' 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        i=$((i + 1))
        sleep 0.2
    done
    return 1
}
# wine_wait SECONDS: waits for the program; WINE_RC is its code, empty when it had to be stopped.
wine_wait() {
    WINE_RC=""
    i=0
    while kill -0 "$APP_PID" 2>/dev/null && [ $i -lt $(($1 * 5)) ]; do sleep 0.2; i=$((i + 1)); done
    if kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null
    else wait "$APP_PID"; WINE_RC=$?; fi
    APP_PID=""
    WINE_PIDS=""
}

# --version: a message box, which Enter closes.
(cd "$APP" && exec "$WINE" ./purrlix.exe --version) >>"$WORK/wine.log" 2>&1 &
APP_PID=$!
WINE_PIDS=$APP_PID
BOX=$(wine_window 30)
x11_geometry "${BOX:-0}" 2>/dev/null
[ -n "$BOX" ] && [ "${WIN_W:-0}x${WIN_H:-0}" != "200x200" ]
check "purrlix.exe --version answers in a message box (${WIN_W:-none}x${WIN_H:-none})" $?
[ -n "$BOX" ] && xdotool windowactivate --sync "$BOX" key Return 2>/dev/null
wine_wait 10
[ "${WINE_RC:-x}" = 0 ] && [ ! -e "$APP/tib.dat" ]
check "... and ends with code 0 without a cat (${WINE_RC:-still running})" $?

(cd "$APP" && exec "$WINE" ./purrlix.exe) >>"$WORK/wine.log" 2>&1 &
APP_PID=$!
WINE_PIDS=$APP_PID
APP_WINDOW=$(wine_window 30)
[ -n "$APP_WINDOW" ]
check "the unpacked purrlix.exe's window appears under Wine" $?
if [ -n "$APP_WINDOW" ]; then
    x11_wait_top 20 $(($(xwininfo -root | awk '/Height:/ {print $2}') - X11_STAND_TO_WINDOW_TOP))
    check "the cat lands on the floor" $?
    # The page beside the exe, its folder's space and letter as the desktop's handler reads them.
    EXPECTED=${PURRLIX_WEBSITE:-$(file_address "$APP/purrlix.html")}
    choose_website
    printf '1\n%s\n' "$EXPECTED" | cmp -s - "$OPENED/args"
    check "WEBSITE opens $EXPECTED (got: $(tr '\n' ' ' <"$OPENED/args" 2>/dev/null))" $?
    xdotool windowactivate --sync "$APP_WINDOW" 2>/dev/null
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    wine_wait 10
    [ "${WINE_RC:-x}" = 0 ]
    check "Esc ends it with exit code 0 (${WINE_RC:-still running})" $?
    bytes=$(wc -c <"$APP/tib.dat" 2>/dev/null | tr -d ' ')
    [ "${bytes:-0}" = 24 ]
    check "a 24-byte tib.dat is written beside purrlix.exe (${bytes:-no file})" $?
fi

x11_finish
