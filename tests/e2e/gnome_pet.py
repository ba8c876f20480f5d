#!/usr/bin/env python3
# gnome_pet.py LOG - stands in for purrlix's receiver: owns org.purrlix.Pet on
# the session bus and writes each call the GNOME Shell extension makes to LOG,
# one line each, flushed at once: "Pointer x y", "WorkArea l t r b", and
# "Windows n" followed by the n lines of the report, each prefixed "  ".
# Ends on SIGTERM.
import signal
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.purrlix.Pet1">
<method name="Pointer"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
<method name="Windows"><arg type="s" direction="in"/></method>
<method name="WorkArea"><arg type="i" direction="in"/><arg type="i" direction="in"/>
<arg type="i" direction="in"/><arg type="i" direction="in"/></method>
</interface></node>"""

log = open(sys.argv[1], "a", encoding="utf-8")


def called(connection, sender, path, interface, method, params, invocation):
    values = params.unpack()
    if method == "Windows":
        lines = values[0].split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        log.write("Windows %d\n" % len(lines))
        for line in lines:
            log.write("  " + line + "\n")
    else:
        log.write(method + " " + " ".join(str(v) for v in values) + "\n")
    log.flush()
    invocation.return_value(None)


def acquired(connection, name):
    log.write("owned\n")
    log.flush()


def bus_acquired(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object("/org/purrlix/Pet", info, called, None, None)


loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
Gio.bus_own_name(Gio.BusType.SESSION, "org.purrlix.Pet", Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, acquired, None)
loop.run()
