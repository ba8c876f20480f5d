#!/bin/sh
# build.sh OUT - the GNOME Shell extension in both its forms, from the files
# beside this script:
#   OUT/shell43/purrlix@purrlix.github.io/      Shell 43 and 44 (legacy imports), installed as it is
#   OUT/shell45/purrlix@purrlix.github.io/      Shell 45 and later (ES modules)
#   OUT/purrlix@purrlix.github.io.shell45.zip   the same, as `gnome-extensions install` takes it
# Both forms share report.js and watch.js. A legacy import exports a file's
# top-level functions and vars by itself; a module must name them, so the 45
# form's copies end in an export line naming each one.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$1
UUID=purrlix@purrlix.github.io
SHARED="report.js watch.js"

rm -rf "$OUT/shell43" "$OUT/shell45" "$OUT/$UUID.shell45.zip"
mkdir -p "$OUT/shell43/$UUID" "$OUT/shell45/$UUID"
for f in metadata.json extension.js $SHARED; do
    cp "$HERE/$UUID/$f" "$OUT/shell43/$UUID/$f"
done
cp "$HERE/shell45/metadata.json" "$HERE/shell45/extension.js" "$OUT/shell45/$UUID/"
for f in $SHARED; do
    names=$(sed -n -e 's/^function \([A-Za-z0-9_]*\).*/\1/p' -e 's/^var \([A-Za-z0-9_]*\).*/\1/p' "$HERE/$UUID/$f" |
        paste -sd, - | sed 's/,/, /g')
    { cat "$HERE/$UUID/$f"; printf '\nexport {%s};\n' "$names"; } >"$OUT/shell45/$UUID/$f"
done
chmod 0644 "$OUT"/shell43/$UUID/* "$OUT"/shell45/$UUID/*

# The same bytes from the same sources: every file dated the release (or a
# fixed day when no release date is given), in a fixed order.
STAMP=${SOURCE_DATE_EPOCH:-946684800}
find "$OUT/shell45/$UUID" -exec touch -h -d "@$STAMP" {} +
(cd "$OUT/shell45/$UUID" && LC_ALL=C ls | TZ=UTC zip -q -X -9 "$OUT/$UUID.shell45.zip" -@)
