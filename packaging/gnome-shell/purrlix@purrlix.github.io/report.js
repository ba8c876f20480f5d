// report.js - what the extension tells purrlix, put into the words of its
// D-Bus interface (org.purrlix.Pet1). Nothing here touches the Shell: every
// window is asked only through the methods of Meta.Window named below, and the
// Shell's enumerations are passed in, so the same file runs under the Shell
// 43-44 (legacy imports), under 45 and later (an export line is added when
// that form is built) and under plain gjs in the tests.

// The traits purrlix's window survey knows (WINDOW_* of its platform layer).
var TRAIT_PANEL = 1;
var TRAIT_HIDDEN = 2;
var TRAIT_SEE_THROUGH = 4;

// Pointer reports closer together than this are folded into the next one.
var POINTER_INTERVAL_US = 10000;
// How long window and work-area changes are gathered before one report.
var COALESCE_MS = 50;

// A title as one field of a line: no tab or line break may end the field early.
function cleanTitle(title) {
    if (title === null || title === undefined) return '';
    return String(title).replace(/[\t\r\n]/g, ' ');
}

// types: {DOCK, DESKTOP} from Meta.WindowType; maximizeBoth: Meta.MaximizeFlags.BOTH;
// activeWorkspace: the workspace the user sees.
function windowTraits(w, types, activeWorkspace) {
    let traits = 0;
    const type = w.get_window_type();
    if (type === types.DOCK) traits |= TRAIT_PANEL;
    // The desktop's own icons window lies under everything and stops nothing.
    if (type === types.DESKTOP) traits |= TRAIT_SEE_THROUGH;
    // A window on another workspace, minimised or not shown is nothing the cat
    // can stand on; one on every workspace is located on the active one too.
    if (w.minimized || !w.located_on_workspace(activeWorkspace) || !w.showing_on_its_workspace())
        traits |= TRAIT_HIDDEN;
    return traits;
}

// One line of the Windows report for w, its line break included.
function windowLine(w, types, maximizeBoth, activeWorkspace) {
    const rect = w.get_frame_rect();
    const pid = w.get_pid();
    const maximised = w.is_fullscreen() || w.get_maximized() === maximizeBoth ? 1 : 0;
    return [pid > 0 ? pid : 0, windowTraits(w, types, activeWorkspace), maximised,
        rect.x, rect.y, rect.x + rect.width, rect.y + rect.height,
        cleanTitle(w.get_title())].join('\t') + '\n';
}

// The Windows report: windowsBottomFirst as the Shell stacks them (bottom-most
// first), told top-most first.
function windowsText(windowsBottomFirst, types, maximizeBoth, activeWorkspace) {
    let text = '';
    for (let i = windowsBottomFirst.length - 1; i >= 0; i--)
        text += windowLine(windowsBottomFirst[i], types, maximizeBoth, activeWorkspace);
    return text;
}

// The WorkArea report's four numbers from a {x, y, width, height} rectangle:
// right and bottom one past the last column and row.
function workAreaEdges(rect) {
    return [rect.x, rect.y, rect.x + rect.width, rect.y + rect.height];
}

// Folds pointer motion so that purrlix hears of it at most once an interval,
// and always hears the last place: note() says whether to send now; when it
// does not, the caller sends pending() once dueIn() microseconds have passed.
function newPointerGate() {
    return {lastSentUs: -Infinity, pendingX: 0, pendingY: 0, pending: false};
}

// Returns true when the place (x, y) at nowUs is to be sent at once.
function pointerNote(gate, x, y, nowUs) {
    if (nowUs - gate.lastSentUs >= POINTER_INTERVAL_US) {
        gate.lastSentUs = nowUs;
        gate.pending = false;
        return true;
    }
    gate.pendingX = x;
    gate.pendingY = y;
    gate.pending = true;
    return false;
}

// Microseconds from nowUs until a held place may be sent.
function pointerDueIn(gate, nowUs) {
    return Math.max(0, gate.lastSentUs + POINTER_INTERVAL_US - nowUs);
}

// The held place to send at nowUs, or null when nothing is held.
function pointerFlush(gate, nowUs) {
    if (!gate.pending) return null;
    gate.pending = false;
    gate.lastSentUs = nowUs;
    return [gate.pendingX, gate.pendingY];
}
