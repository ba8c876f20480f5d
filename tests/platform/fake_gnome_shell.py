#!/usr/bin/python3
"""fake_gnome_shell.py - the two things of GNOME Shell the program asks on the
session bus, played for the unit tests: org.gnome.Shell.Extensions
GetExtensionInfo at /org/gnome/Shell, which knows one extension (the UUID
given, in the STATE given) and answers an empty dictionary for any other, and
the program's extension's org.purrlix.Shell1 MovePointer at /org/purrlix/Shell,
each call printed as "move X Y". Owns org.gnome.Shell; prints "ready" once it
does.

    fake_gnome_shell.py UUID STATE"""
import sys

from gi.repository import Gio, GLib

XML = """<node>
<interface name="org.gnome.Shell.Extensions">
  <method name="GetExtensionInfo"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
</interface>
<interface name="org.purrlix.Shell1">
  <method name="MovePointer"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
</interface>
</node>"""


def main():
    uuid, state = sys.argv[1], float(sys.argv[2])
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "GetExtensionInfo":
            info = {}
            if parameters.unpack()[0] == uuid:
                # As GNOME Shell 43 answers: the state among other keys.
                info = {"uuid": GLib.Variant("s", uuid), "name": GLib.Variant("s", "purrlix"),
                        "enabled": GLib.Variant("b", state == 1), "state": GLib.Variant("d", state),
                        "error": GLib.Variant("s", "")}
            invocation.return_value(GLib.Variant("(a{sv})", (info,)))
        else:
            x, y = parameters.unpack()
            print("move %d %d" % (x, y), flush=True)
            invocation.return_value(None)

    bus.register_object("/org/gnome/Shell", node.interfaces[0], call, None, None)
    bus.register_object("/org/purrlix/Shell", node.interfaces[1], call, None, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, "org.gnome.Shell", Gio.BusNameOwnerFlags.NONE,
                                   lambda *a: print("ready", flush=True), lambda *a: loop.quit())
    loop.run()


main()
