#!/usr/bin/python3
"""kwin_shots.py - screenshots of the whole workspace from KWin's ScreenShot2
D-Bus call, taken one after another for the seconds given, each measured
against a backdrop of one grey (#a0a0a0).

    kwin_shots.py SECONDS FAILED_SHOT [RRGGBB]
    kwin_shots.py --find RRGGBB

Prints one line a screenshot: "shot T LEFT TOP WIDTH HEIGHT KEYED" with T the
seconds since the start, the box around every pixel that is not the backdrop
(width 0 when there is none) and the count of pixels in the key colour
(magenta). The first screenshot whose box exceeds one cat cell, or that shows
the key colour, is written to FAILED_SHOT as it came (rows of blue, green,
red and alpha bytes: `convert -size WxH -depth 8 bgra:FAILED_SHOT out.png`).
With RRGGBB, pixels of that colour (a window the cat stands on) count as
backdrop too. --find prints "found LEFT TOP WIDTH HEIGHT", the box around
every pixel of that colour in one screenshot (width 0 when there is none)."""
import os
import sys
import threading
import time

from gi.repository import Gio, GLib

CELL = 64
GREY = b"\xa0\xa0\xa0\xff"


def capture(bus):
    readEnd, writeEnd = os.pipe()
    chunks = []

    # KWin writes the picture while the call is answered: read it meanwhile.
    def reader():
        while True:
            b = os.read(readEnd, 1 << 20)
            if not b:
                break
            chunks.append(b)

    t = threading.Thread(target=reader)
    t.start()
    fds = Gio.UnixFDList.new()
    index = fds.append(writeEnd)
    os.close(writeEnd)
    result, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
        GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, index)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 5000, fds, None)
    del fds
    t.join()
    os.close(readEnd)
    info = result.unpack()[0]
    return info["width"], info["height"], info["stride"], b"".join(chunks)


def pixel(rrggbb):
    v = int(rrggbb, 16)
    return bytes(((v & 0xFF), (v >> 8) & 0xFF, (v >> 16) & 0xFF, 0xFF))


def measure(width, height, stride, data, ground=None):
    grey = GREY * width
    left, top, right, bottom, keyed = width, height, -1, -1, 0
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        if row == grey:
            continue
        for x in range(width):
            p = row[x * 4:x * 4 + 4]
            if p == GREY or p == ground:
                continue
            # Bytes in memory: blue, green, red, alpha.
            if p[2] >= 0xE0 and p[1] < 0x20 and p[0] >= 0xE0:
                keyed += 1
            left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
    if right < 0:
        return 0, 0, 0, 0, keyed
    return left, top, right - left + 1, bottom - top + 1, keyed


def find(width, height, stride, data, colour):
    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        first = row.find(colour)
        while first >= 0 and first % 4:
            first = row.find(colour, first + 1)
        if first < 0:
            continue
        last = row.rfind(colour)
        while last >= 0 and last % 4:
            last = row.rfind(colour, 0, last + 3)
        left, right = min(left, first // 4), max(right, last // 4)
        top, bottom = min(top, y), max(bottom, y)
    if right < 0:
        return 0, 0, 0, 0
    return left, top, right - left + 1, bottom - top + 1


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if sys.argv[1] == "--find":
        width, height, stride, data = capture(bus)
        print("found %d %d %d %d" % find(width, height, stride, data, pixel(sys.argv[2])), flush=True)
        return
    seconds, failedShot = float(sys.argv[1]), sys.argv[2]
    ground = pixel(sys.argv[3]) if len(sys.argv) > 3 else None
    start = time.monotonic()
    saved = False
    while time.monotonic() - start < seconds:
        width, height, stride, data = capture(bus)
        left, top, w, h, keyed = measure(width, height, stride, data, ground)
        print("shot %.2f %d %d %d %d %d" % (time.monotonic() - start, left, top, w, h, keyed), flush=True)
        if not saved and (w > CELL or h > CELL or keyed):
            with open(failedShot, "wb") as f:
                f.write(data)
            saved = True


main()
