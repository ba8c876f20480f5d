// purrlix.js - the KWin script purrlix loads over D-Bus (org.kde.KWin
// /Scripting) under the name "purrlix": it tells the program, on the session
// bus, where the pointer is, every window with the rectangle a user sees,
// top-most first, and the primary monitor's work area. Under Wayland the X
// server purrlix runs on knows none of this for native windows.
//
// Runs in KWin 5.27 and Plasma 6: where their scripting differs (the window
// list, desktops, screens) both forms are tried.
var SERVICE = "org.purrlix.Pet";
var PATH = "/org/purrlix/Pet";
var INTERFACE = "org.purrlix.Pet1";
// ms between two pointer reports at most as often: a mouse reports up to a
// thousand times a second, the cat looks thirty.
var POINTER_SPACING_MS = 10;
// ms after a change the window list is sent, so a burst (a window dragged,
// a desktop switched) is sent once.
var WINDOWS_DELAY_MS = 30;
// ms between two looks at the windows when no signal said anything: what
// KWin signals for differs between versions, this catches the rest.
var WINDOWS_POLL_MS = 500;
var TITLE_LIMIT = 200;

// Traits the program's survey knows (platform/desktop.h).
var PANEL = 1;
var OUT_OF_SIGHT = 2;
var SEE_THROUGH = 4;

function tell2(method, a, b) {
    callDBus(SERVICE, PATH, INTERFACE, method, a, b);
}

// ---- the pointer ----
var lastPointerSent = 0;
var pointerPending = false;
var pointerTimer = new QTimer();
pointerTimer.singleShot = true;

function sendPointer() {
    var p = workspace.cursorPos;
    pointerPending = false;
    lastPointerSent = Date.now();
    tell2("Pointer", Math.round(p.x), Math.round(p.y));
}

function pointerMoved() {
    var wait = lastPointerSent + POINTER_SPACING_MS - Date.now();
    if (wait <= 0) {
        sendPointer();
    } else if (!pointerPending) {
        // The last place of a burst is sent when the spacing allows.
        pointerPending = true;
        pointerTimer.interval = wait;
        pointerTimer.start();
    }
}

pointerTimer.timeout.connect(sendPointer);
workspace.cursorPosChanged.connect(pointerMoved);

// ---- the windows ----
function allWindows() {
    // Plasma 6: bottom-most first.
    if (workspace.stackingOrder !== undefined) return workspace.stackingOrder.slice();
    // KWin 5: each window knows its place in the stack.
    var list = workspace.clientList().slice();
    list.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
    return list;
}

function onCurrentDesktop(w) {
    if (w.onAllDesktops) return true;
    if (w.desktops !== undefined) {
        for (var i = 0; i < w.desktops.length; i++)
            if (w.desktops[i] === workspace.currentDesktop) return true;
        return w.desktops.length === 0;
    }
    return w.desktop === workspace.currentDesktop || w.desktop === -1;
}

function onCurrentActivity(w) {
    if (w.activities === undefined || w.activities.length === 0) return true;
    var current = workspace.currentActivity;
    if (!current) return true;
    for (var i = 0; i < w.activities.length; i++)
        if (w.activities[i] === current) return true;
    return false;
}

function traitsOf(w) {
    var traits = 0;
    if (w.dock) traits |= PANEL;
    if (w.minimized || w.hidden || !onCurrentDesktop(w) || !onCurrentActivity(w)) traits |= OUT_OF_SIGHT;
    if (w.desktopWindow) traits |= SEE_THROUGH;
    return traits;
}

function maximisedOf(w, g) {
    if (w.fullScreen) return 1;
    if (w.dock || w.desktopWindow) return 0;
    var area = workspace.clientArea(KWin.MaximizeArea, w);
    return g.x === area.x && g.y === area.y && g.width === area.width && g.height === area.height ? 1 : 0;
}

function windowLine(w) {
    var g = w.frameGeometry;
    var left = Math.round(g.x), top = Math.round(g.y);
    var right = Math.round(g.x + g.width), bottom = Math.round(g.y + g.height);
    var title = String(w.caption || "").replace(/[\t\n\r]/g, " ").substring(0, TITLE_LIMIT);
    return (w.pid > 0 ? w.pid : 0) + "\t" + traitsOf(w) + "\t" + maximisedOf(w, g) + "\t" + left + "\t" + top +
        "\t" + right + "\t" + bottom + "\t" + title + "\n";
}

function windowsText() {
    var list = allWindows();
    var text = "";
    for (var i = list.length - 1; i >= 0; i--) {
        var w = list[i];
        // Menus, tooltips and the like come and go with a click: not ground.
        if (w.popupWindow || w.dropdownMenu || w.popupMenu || w.tooltip || w.comboBox || w.dndIcon) continue;
        if (!w.frameGeometry || w.deleted) continue;
        text += windowLine(w);
    }
    return text;
}

var lastWindows = null;
function sendWindowsIfChanged() {
    var text = windowsText();
    if (text === lastWindows) return;
    lastWindows = text;
    callDBus(SERVICE, PATH, INTERFACE, "Windows", text);
}

// ---- the work area ----
function primaryWorkArea() {
    // Plasma 6 passes an output and a desktop object, KWin 5 their numbers.
    var screen = workspace.screens !== undefined ? workspace.screens[0] : 0;
    return workspace.clientArea(KWin.MaximizeArea, screen, workspace.currentDesktop);
}

var lastArea = "";
function sendWorkAreaIfChanged() {
    var a = primaryWorkArea();
    var l = Math.round(a.x), t = Math.round(a.y), r = Math.round(a.x + a.width), b = Math.round(a.y + a.height);
    var key = l + " " + t + " " + r + " " + b;
    if (key === lastArea) return;
    lastArea = key;
    callDBus(SERVICE, PATH, INTERFACE, "WorkArea", l, t, r, b);
}

// ---- when to look again ----
var windowsTimer = new QTimer();
windowsTimer.singleShot = true;
windowsTimer.interval = WINDOWS_DELAY_MS;
windowsTimer.timeout.connect(function () {
    sendWindowsIfChanged();
    sendWorkAreaIfChanged();
});

function soon() {
    if (!windowsTimer.active) windowsTimer.start();
}

// The program's own windows: it knows where they are, and the cat's moves
// them thirty times a second while it walks; their place in the stack is
// what it needs, and the look every WINDOWS_POLL_MS brings their rectangles.
function isOwnWindow(w) {
    return String(w.resourceClass) === "purrlix";
}

function watchWindow(w) {
    if (!w) return;
    var signals = ["minimizedChanged", "desktopChanged", "desktopsChanged", "activitiesChanged", "captionChanged",
                   "fullScreenChanged", "stackingOrderChanged"];
    if (!isOwnWindow(w)) signals.push("frameGeometryChanged");
    for (var i = 0; i < signals.length; i++)
        if (w[signals[i]] !== undefined && w[signals[i]].connect) w[signals[i]].connect(soon);
}

var workspaceSignals = ["clientAdded", "clientRemoved", "windowAdded", "windowRemoved", "clientActivated",
                        "windowActivated", "stackingOrderChanged", "currentDesktopChanged", "currentActivityChanged",
                        "clientMinimized", "clientUnminimized", "desktopLayoutChanged", "screensChanged",
                        "numberScreensChanged", "virtualScreenGeometryChanged"];
for (var i = 0; i < workspaceSignals.length; i++) {
    var s = workspace[workspaceSignals[i]];
    if (s !== undefined && s.connect) s.connect(soon);
}
if (workspace.clientAdded !== undefined) workspace.clientAdded.connect(watchWindow);
if (workspace.windowAdded !== undefined) workspace.windowAdded.connect(watchWindow);
var existing = allWindows();
for (var j = 0; j < existing.length; j++) watchWindow(existing[j]);

var pollTimer = new QTimer();
pollTimer.interval = WINDOWS_POLL_MS;
pollTimer.timeout.connect(soon);
pollTimer.start();

// Everything once at the start, as the program expects.
sendPointer();
sendWindowsIfChanged();
sendWorkAreaIfChanged();
