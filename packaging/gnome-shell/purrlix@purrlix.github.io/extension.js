// extension.js - the GNOME Shell 43 and 44 form (legacy imports): tells
// purrlix, while it runs, what Wayland hides from its X11 window.
/* exported init */
const {Gio, GLib, Meta, Clutter} = imports.gi;
const Main = imports.ui.main;
const Me = imports.misc.extensionUtils.getCurrentExtension();

class PurrlixExtension {
    enable() {
        this._state = Me.imports.watch.startReporting(
            {Gio, GLib, Meta, Clutter, Main, global, report: Me.imports.report});
    }

    disable() {
        Me.imports.watch.stopReporting(this._state);
        this._state = null;
    }
}

function init() {
    return new PurrlixExtension();
}
