#!/bin/sh
# dist.sh - builds the release packages into dist/ from the sources alone, in
# build folders of their own (build/dist/), whatever else was built before:
#   purrlix-<version>-windows-x64.zip   purrlix.exe, README.txt, LICENSE.txt, purrlix.html
#   purrlix_<version>_<arch>.deb         the Linux program for Debian and Ubuntu
#   SHA256SUMS                           of both
# Settings, from the environment (make dist passes them on):
#   PURRLIX_WEBSITE      the address WEBSITE opens; empty: the page installed with the program
#   PURRLIX_MAINTAINER   the package's Maintainer, "Name <address>"
#   JOBS                 parallel build jobs (2)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/dist
DIST=$ROOT/dist
JOBS=${JOBS:-2}
PURRLIX_WEBSITE=${PURRLIX_WEBSITE:-}
MAINTAINER=${PURRLIX_MAINTAINER:-the purrlix developers <purrlix@example.org>}
CMAKE=${CMAKE:-cmake}
# Files in the packages are readable by all, whatever the builder's umask.
umask 022

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags dpkg-architecture zip sha256sum gzip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "dist: $tool is missing (make deps)" >&2; exit 1; }
done

# The configure logs below go beside the build folders: on a fresh clone
# nothing has made build/ yet.
mkdir -p "$BUILD"

# ---- the Linux program, as Debian builds programs ----
# Shared Xlib and xcb, so security fixes to them reach the cat, and the
# distribution's hardening flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
"$CMAKE" -S "$ROOT" -B "$BUILD/linux" -DCMAKE_BUILD_TYPE=Release -DPURRLIX_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr "-DPURRLIX_WEBSITE=$PURRLIX_WEBSITE" \
    "-DCMAKE_CXX_FLAGS=$CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" >"$BUILD.linux-configure.log" \
    || { cat "$BUILD.linux-configure.log" >&2; exit 1; }
"$CMAKE" --build "$BUILD/linux" --target purrlix -j"$JOBS"

# ---- the Windows program ----
# Without the link time in its header, the same sources make the same bytes.
"$CMAKE" -S "$ROOT" -B "$BUILD/windows" -DCMAKE_BUILD_TYPE=MinSizeRel -DPURRLIX_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" "-DPURRLIX_WEBSITE=$PURRLIX_WEBSITE" \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp" \
    >"$BUILD.windows-configure.log" || { cat "$BUILD.windows-configure.log" >&2; exit 1; }
"$CMAKE" --build "$BUILD/windows" --target purrlix -j"$JOBS"

# The version, release date and address the builds were configured with.
. "$BUILD/linux/release.sh"
VERSION=$PURRLIX_VERSION
# Every date in the packages is the release date, so the same sources make the
# same bytes.
SOURCE_DATE_EPOCH=$(date -u -d "$PURRLIX_RELEASE_DATE" +%s)
export SOURCE_DATE_EPOCH
RELEASE_STAMP=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M.%S)
ARCH=$(dpkg-architecture -qDEB_HOST_ARCH)
DEB_NAME=purrlix_${VERSION}_${ARCH}.deb
ZIP_NAME=purrlix-${VERSION}-windows-x64.zip

# subst TEMPLATE: the template with @VERSION@, @MAINTAINER@ and @DATE@ filled in.
subst() {
    sed -e "s|@VERSION@|$VERSION|g" -e "s|@MAINTAINER@|$MAINTAINER|g" \
        -e "s|@DATE@|$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")|g" "$1"
}

rm -rf "$DIST" "$BUILD/deb" "$BUILD/zip"
mkdir -p "$DIST"

# ---- the Debian package, staged and put together with dpkg-deb ----
# Staged where dpkg-shlibdeps looks for a package being built.
STAGE=$BUILD/deb/debian/purrlix
DESTDIR=$STAGE "$CMAKE" --install "$BUILD/linux" --strip >/dev/null
DOC=$STAGE/usr/share/doc/purrlix
# Nothing the program does not need at run time (build notes, compiler names).
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$STAGE/usr/bin/purrlix"
gzip -9n "$STAGE/usr/share/man/man6/purrlix.6"
mkdir -p "$STAGE/usr/share/doc-base"
cp "$ROOT/packaging/doc-base" "$STAGE/usr/share/doc-base/purrlix"
subst "$ROOT/packaging/changelog.in" | gzip -9n >"$DOC/changelog.gz"
# The licence in the machine-readable copyright format: its text from the
# grant on, indented one space, empty lines as " .".
LICENSE_BODY=$(sed -n '/^Permission/,$p' "$ROOT/LICENSE" | sed -e 's/^$/./' -e 's/^/ /')
subst "$ROOT/packaging/copyright.in" | awk -v body="$LICENSE_BODY" '$0 == "@LICENSE_BODY@" {print body; next} {print}' \
    >"$DOC/copyright"

# Depends from the libraries the program really links, as dpkg-shlibdeps
# reads them; it wants a debian/control to stand in, and the package's root
# marked by its DEBIAN folder.
mkdir -p "$STAGE/DEBIAN"
printf 'Source: purrlix\n\nPackage: purrlix\nArchitecture: any\n' >"$BUILD/deb/debian/control"
DEPENDS=$(cd "$BUILD/deb" && dpkg-shlibdeps -O debian/purrlix/usr/bin/purrlix | sed -n 's/^shlibs:Depends=//p')
[ -n "$DEPENDS" ] || { echo "dist: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

find "$STAGE" -type d -exec chmod 0755 {} +
find "$STAGE" -type f -exec chmod 0644 {} +
chmod 0755 "$STAGE/usr/bin/purrlix"
(cd "$STAGE" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$STAGE/DEBIAN/md5sums"
SIZE=$(du -s -k --apparent-size "$STAGE/usr" | cut -f1)
HOMEPAGE=""
[ -z "$PURRLIX_WEBSITE" ] || HOMEPAGE="Homepage: $PURRLIX_WEBSITE\\n"
subst "$ROOT/packaging/control.in" | sed -e "s|@ARCH@|$ARCH|" -e "s|@SIZE@|$SIZE|" -e "s|@DEPENDS@|$DEPENDS|" \
    -e "s|@HOMEPAGE@|$HOMEPAGE|" >"$STAGE/DEBIAN/control"
chmod 0644 "$STAGE/DEBIAN/control" "$STAGE/DEBIAN/md5sums"
find "$STAGE" -exec touch -h -t "$RELEASE_STAMP" {} +
dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DIST/$DEB_NAME" >/dev/null

# ---- the Windows zip: one folder, text files with Windows line ends ----
ZIPDIR=$BUILD/zip/purrlix-$VERSION
mkdir -p "$ZIPDIR"
cp "$BUILD/windows/purrlix.exe" "$ZIPDIR/purrlix.exe"
cp "$BUILD/windows/purrlix.html" "$ZIPDIR/purrlix.html"
subst "$ROOT/packaging/README.txt.in" | sed 's/$/\r/' >"$ZIPDIR/README.txt"
sed 's/$/\r/' "$ROOT/LICENSE" >"$ZIPDIR/LICENSE.txt"
chmod 0644 "$ZIPDIR"/*
chmod 0755 "$ZIPDIR" "$ZIPDIR/purrlix.exe"
find "$BUILD/zip" -exec touch -h -t "$RELEASE_STAMP" {} +
(cd "$BUILD/zip" && TZ=UTC zip -q -X -9 -r "$DIST/$ZIP_NAME" "purrlix-$VERSION")

(cd "$DIST" && sha256sum "$ZIP_NAME" "$DEB_NAME" >SHA256SUMS)
echo "dist: $(cd "$DIST" && ls | tr '\n' ' ')"
