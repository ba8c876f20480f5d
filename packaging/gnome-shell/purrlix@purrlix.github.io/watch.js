// watch.js - the extension at work: while purrlix owns org.purrlix.Pet on the
// session bus it is told where the pointer is, which windows there are and
// the work area; and purrlix may move the real pointer through
// org.purrlix.Shell1.MovePointer, which the extension exports on the Shell's
// own connection. The Shell's modules come in as `shell` ({Gio, GLib, Meta,
// Clutter, Main, global, report}), so both forms of the extension share this.

var PET_NAME = 'org.purrlix.Pet';
var PET_PATH = '/org/purrlix/Pet';
var PET_INTERFACE = 'org.purrlix.Pet1';
var SHELL_PATH = '/org/purrlix/Shell';
var SHELL_INTERFACE_XML = `<node>
  <interface name="org.purrlix.Shell1">
    <method name="MovePointer">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
  </interface>
</node>`;

// Tells purrlix one fact. No reply is wanted: purrlix answers none, and a
// wait for one would hold nothing but a pending call per report.
function tell(state, method, signature, values) {
    const {Gio, GLib} = state.shell;
    const message = Gio.DBusMessage.new_method_call(PET_NAME, PET_PATH, PET_INTERFACE, method);
    message.set_body(new GLib.Variant(signature, values));
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED | Gio.DBusMessageFlags.NO_AUTO_START);
    try {
        state.connection.send_message(message, Gio.DBusSendMessageFlags.NONE);
    } catch (e) {
        // purrlix went away between the watch's word and this report: the
        // watch will say so in a moment.
    }
}

function tellPointer(state, x, y) {
    if (state.petPresent) tell(state, 'Pointer', '(ii)', [Math.round(x), Math.round(y)]);
}

function pointerMoved(state) {
    const {GLib, global, report} = state.shell;
    const [x, y] = global.get_pointer();
    const now = GLib.get_monotonic_time();
    if (report.pointerNote(state.gate, x, y, now)) {
        tellPointer(state, x, y);
        return;
    }
    if (state.pointerTimer) return;
    const dueMs = Math.ceil(report.pointerDueIn(state.gate, now) / 1000);
    state.pointerTimer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, Math.max(1, dueMs), () => {
        state.pointerTimer = 0;
        const held = report.pointerFlush(state.gate, GLib.get_monotonic_time());
        if (held) tellPointer(state, held[0], held[1]);
        return GLib.SOURCE_REMOVE;
    });
}

// The windows and the work area as they are now, each told only when it
// differs from what purrlix last heard (or always, when `force`).
function tellDesktop(state, force) {
    const {Meta, Main, global, report} = state.shell;
    if (!state.petPresent) return;
    const display = global.display;
    const windows = display.sort_windows_by_stacking(
        global.get_window_actors().map(actor => actor.get_meta_window()).filter(w => w));
    const active = global.workspace_manager.get_active_workspace();
    const text = report.windowsText(windows,
        {DOCK: Meta.WindowType.DOCK, DESKTOP: Meta.WindowType.DESKTOP},
        Meta.MaximizeFlags.BOTH, active);
    if (force || text !== state.lastWindows) {
        state.lastWindows = text;
        tell(state, 'Windows', '(s)', [text]);
    }
    const primary = Main.layoutManager.primaryIndex;
    if (primary < 0) return;
    const edges = report.workAreaEdges(Main.layoutManager.getWorkAreaForMonitor(primary));
    const key = edges.join(',');
    if (force || key !== state.lastWorkArea) {
        state.lastWorkArea = key;
        tell(state, 'WorkArea', '(iiii)', edges);
    }
}

// Many changes come at once (a window opened is created, placed, sized and
// restacked): they are gathered for a moment and told as one report.
function desktopChanged(state) {
    const {GLib, report} = state.shell;
    if (state.desktopTimer || !state.petPresent) return;
    state.desktopTimer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, report.COALESCE_MS, () => {
        state.desktopTimer = 0;
        tellDesktop(state, false);
        return GLib.SOURCE_REMOVE;
    });
}

function watchWindow(state, w) {
    if (state.windowSignals.has(w)) return;
    // purrlix moves its own window with every step the cat takes and knows
    // where it is: its moves alone are not worth a report each.
    const moved = () => {
        if (state.petPid && w.get_pid() === state.petPid) return;
        desktopChanged(state);
    };
    const ids = ['position-changed', 'size-changed'].map(signal => w.connect(signal, moved));
    ids.push(...['notify::minimized', 'notify::title', 'notify::maximized-horizontally',
        'notify::maximized-vertically', 'notify::fullscreen', 'workspace-changed']
        .map(signal => w.connect(signal, () => desktopChanged(state))));
    ids.push(w.connect('unmanaged', () => {
        forgetWindow(state, w);
        desktopChanged(state);
    }));
    state.windowSignals.set(w, ids);
}

function forgetWindow(state, w) {
    const ids = state.windowSignals.get(w);
    if (!ids) return;
    for (const id of ids) w.disconnect(id);
    state.windowSignals.delete(w);
}

function movePointer(state, x, y) {
    const {Clutter, GLib} = state.shell;
    if (!state.pointerDevice) {
        const seat = Clutter.get_default_backend().get_default_seat();
        state.pointerDevice = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    }
    state.pointerDevice.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
}

function petAppeared(state, owner) {
    const {Gio, GLib} = state.shell;
    state.petPresent = true;
    state.petPid = 0;
    state.connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
        'GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]), new GLib.VariantType('(u)'),
        Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
            try {
                state.petPid = connection.call_finish(result).deepUnpack()[0];
            } catch (e) {
                // Gone already: the watch says so next.
            }
        });
    const [x, y] = state.shell.global.get_pointer();
    tellPointer(state, x, y);
    tellDesktop(state, true);
}

function petVanished(state) {
    state.petPresent = false;
    state.petPid = 0;
    state.lastWindows = null;
    state.lastWorkArea = null;
}

// Starts reporting; returns the state stopReporting takes.
function startReporting(shell) {
    const {Gio, Meta, Main, global, report} = shell;
    const state = {
        shell,
        connection: Gio.DBus.session,
        gate: report.newPointerGate(),
        petPresent: false,
        petPid: 0,
        lastWindows: null,
        lastWorkArea: null,
        pointerTimer: 0,
        desktopTimer: 0,
        pointerDevice: null,
        windowSignals: new Map(),
        signals: [],
        exported: null,
        watchId: 0,
    };
    const connect = (object, signal, handler) => state.signals.push([object, object.connect(signal, handler)]);

    const tracker = global.backend && global.backend.get_cursor_tracker
        ? global.backend.get_cursor_tracker() : Meta.CursorTracker.get_for_display(global.display);
    connect(tracker, 'position-invalidated', () => pointerMoved(state));

    const display = global.display;
    for (const actor of global.get_window_actors()) {
        const w = actor.get_meta_window();
        if (w) watchWindow(state, w);
    }
    connect(display, 'window-created', (d, w) => {
        watchWindow(state, w);
        desktopChanged(state);
    });
    connect(display, 'restacked', () => desktopChanged(state));
    connect(display, 'workareas-changed', () => desktopChanged(state));
    connect(global.workspace_manager, 'active-workspace-changed', () => desktopChanged(state));
    connect(Main.layoutManager, 'monitors-changed', () => desktopChanged(state));

    state.exported = Gio.DBusExportedObject.wrapJSObject(SHELL_INTERFACE_XML, {
        MovePointer: (x, y) => movePointer(state, x, y),
    });
    state.exported.export(state.connection, SHELL_PATH);

    state.watchId = Gio.bus_watch_name_on_connection(state.connection, PET_NAME,
        Gio.BusNameWatcherFlags.NONE, (connection, name, owner) => petAppeared(state, owner),
        () => petVanished(state));
    return state;
}

function stopReporting(state) {
    const {Gio, GLib} = state.shell;
    Gio.bus_unwatch_name(state.watchId);
    state.exported.unexport();
    for (const [object, id] of state.signals) object.disconnect(id);
    for (const w of [...state.windowSignals.keys()]) forgetWindow(state, w);
    if (state.pointerTimer) GLib.source_remove(state.pointerTimer);
    if (state.desktopTimer) GLib.source_remove(state.desktopTimer);
    state.pointerDevice = null;
    state.petPresent = false;
}
