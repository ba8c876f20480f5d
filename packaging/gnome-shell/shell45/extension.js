// extension.js - the GNOME Shell 45 and later form (ES modules): tells
// purrlix, while it runs, what Wayland hides from its X11 window.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Clutter from 'gi://Clutter';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as report from './report.js';
import * as watch from './watch.js';

export default class PurrlixExtension extends Extension {
    enable() {
        this._state = watch.startReporting({Gio, GLib, Meta, Clutter, Main, global, report});
    }

    disable() {
        watch.stopReporting(this._state);
        this._state = null;
    }
}
