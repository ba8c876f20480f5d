// report_test.js BUILT - the extension's report.js, in both built forms
// (BUILT/shell43 through legacy imports, BUILT/shell45 as an ES module), on
// windows made of plain objects answering the Meta.Window methods it asks.
// The Shell 45 entry point is loaded too, with stand-ins for the Shell's own
// modules, and must give the Shell its class.
// Run as: gjs -m report_test.js BUILT (packaging/gnome-shell/build.sh BUILT first).
import System from 'system';

const built = ARGV[0];
const UUID = 'purrlix@purrlix.github.io';
imports.searchPath.unshift(`${built}/shell43/${UUID}`);
const forms = {
    'Shell 43 (legacy imports)': imports.report,
    'Shell 45 (module)': await import(`file://${built}/shell45/${UUID}/report.js`),
};

// Stand-ins for the Shell's enumerations, with values unlike each other's.
const TYPES = {DOCK: 7, DESKTOP: 8};
const NORMAL = 0;
const MAXIMIZE_BOTH = 3;
const ACTIVE = {name: 'active workspace'};
const OTHER = {name: 'another workspace'};

function fakeWindow(fields) {
    const f = Object.assign({pid: 1000, type: NORMAL, x: 10, y: 20, width: 300, height: 200,
        title: 'Terminal', minimized: false, workspace: ACTIVE, showing: true, maximized: 0,
        fullscreen: false}, fields);
    return {
        minimized: f.minimized,
        get_pid: () => f.pid,
        get_window_type: () => f.type,
        get_frame_rect: () => ({x: f.x, y: f.y, width: f.width, height: f.height}),
        get_title: () => f.title,
        located_on_workspace: ws => f.workspace === 'all' || f.workspace === ws,
        showing_on_its_workspace: () => f.showing,
        get_maximized: () => f.maximized,
        is_fullscreen: () => f.fullscreen,
    };
}

let failures = 0;
function expect(form, name, got, want) {
    if (got === want) return;
    failures++;
    print(`FAIL - ${form}: ${name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

// [what, the window's fields, its line]
const LINES = [
    ['a plain window', {}, '1000\t0\t0\t10\t20\t310\t220\tTerminal\n'],
    ['right and bottom one past the last column and row', {x: -5, y: 0, width: 1, height: 1},
        '1000\t0\t0\t-5\t0\t-4\t1\tTerminal\n'],
    ['an unknown pid (-1) is told as 0', {pid: -1}, '0\t0\t0\t10\t20\t310\t220\tTerminal\n'],
    ['a tab and line breaks in the title become spaces', {title: 'a\tb\nc\rd'},
        '1000\t0\t0\t10\t20\t310\t220\ta b c d\n'],
    ['no title', {title: null}, '1000\t0\t0\t10\t20\t310\t220\t\n'],
    ['a dock is a panel', {type: TYPES.DOCK}, '1000\t1\t0\t10\t20\t310\t220\tTerminal\n'],
    ['the desktop window is see-through', {type: TYPES.DESKTOP}, '1000\t4\t0\t10\t20\t310\t220\tTerminal\n'],
    ['minimised is hidden', {minimized: true}, '1000\t2\t0\t10\t20\t310\t220\tTerminal\n'],
    ['on another workspace is hidden', {workspace: OTHER}, '1000\t2\t0\t10\t20\t310\t220\tTerminal\n'],
    ['on every workspace is not hidden', {workspace: 'all'}, '1000\t0\t0\t10\t20\t310\t220\tTerminal\n'],
    ['not shown on its workspace is hidden', {showing: false}, '1000\t2\t0\t10\t20\t310\t220\tTerminal\n'],
    ['a minimised dock is a hidden panel', {type: TYPES.DOCK, minimized: true},
        '1000\t3\t0\t10\t20\t310\t220\tTerminal\n'],
    ['maximised both ways', {maximized: MAXIMIZE_BOTH}, '1000\t0\t1\t10\t20\t310\t220\tTerminal\n'],
    ['maximised one way only is not', {maximized: 1}, '1000\t0\t0\t10\t20\t310\t220\tTerminal\n'],
    ['full screen counts as maximised', {fullscreen: true}, '1000\t0\t1\t10\t20\t310\t220\tTerminal\n'],
];

for (const [form, report] of Object.entries(forms)) {
    for (const [what, fields, want] of LINES)
        expect(form, what, report.windowLine(fakeWindow(fields), TYPES, MAXIMIZE_BOTH, ACTIVE), want);

    // The Shell stacks bottom-most first; purrlix is told top-most first.
    const stack = ['bottom', 'middle', 'top'].map(title => fakeWindow({title}));
    const titles = report.windowsText(stack, TYPES, MAXIMIZE_BOTH, ACTIVE).split('\n')
        .filter(line => line).map(line => line.split('\t')[7]);
    expect(form, 'windows told top-most first', titles.join(','), 'top,middle,bottom');
    expect(form, 'no windows, an empty report', report.windowsText([], TYPES, MAXIMIZE_BOTH, ACTIVE), '');

    expect(form, 'work area edges', report.workAreaEdges({x: 0, y: 32, width: 1280, height: 768}).join(','),
        '0,32,1280,800');

    // Pointer motion: the first place at once, closer ones held, the last held one sent when due.
    const gate = report.newPointerGate();
    const step = report.POINTER_INTERVAL_US;
    expect(form, 'the first place is sent at once', report.pointerNote(gate, 1, 1, 5000000), true);
    expect(form, 'nothing is held after it', report.pointerFlush(gate, 5000000), null);
    expect(form, 'a place soon after is held', report.pointerNote(gate, 2, 2, 5000000 + step / 4), false);
    expect(form, 'a later one is held in its stead', report.pointerNote(gate, 3, 3, 5000000 + step / 2), false);
    expect(form, 'the held one is due when the interval is over',
        report.pointerDueIn(gate, 5000000 + step / 2), step / 2);
    expect(form, 'the last held place is the one sent',
        JSON.stringify(report.pointerFlush(gate, 5000000 + step)), '[3,3]');
    expect(form, 'a flush starts the interval again', report.pointerNote(gate, 4, 4, 5000000 + step + 1), false);
    expect(form, 'a place a whole interval after the last sent is sent at once',
        report.pointerNote(gate, 5, 5, 5000000 + 2 * step), true);
    expect(form, 'and leaves nothing held', report.pointerFlush(gate, 5000000 + 2 * step), null);
}

// The Shell 45 form's entry point, its Shell modules standing in: it must
// load as a module and give the Shell a class with enable and disable.
{
    const Gio = imports.gi.Gio;
    const GLib = imports.gi.GLib;
    const dir = GLib.dir_make_tmp('purrlix-shell45-XXXXXX');
    const write = (name, text) => GLib.file_set_contents(`${dir}/${name}`, text);
    const read = name => new TextDecoder().decode(GLib.file_get_contents(`${built}/shell45/${UUID}/${name}`)[1]);
    const stands = {
        'gi://Meta': 'stand_meta.js', 'gi://Clutter': 'stand_clutter.js',
        'resource:///org/gnome/shell/ui/main.js': 'stand_main.js',
        'resource:///org/gnome/shell/extensions/extension.js': 'stand_extension.js',
    };
    write('stand_meta.js', 'export default {};\n');
    write('stand_clutter.js', 'export default {};\n');
    write('stand_main.js', 'export const layoutManager = {};\n');
    write('stand_extension.js', 'export class Extension { constructor(metadata) { this.metadata = metadata; } }\n');
    let entry = read('extension.js');
    for (const [from, to] of Object.entries(stands))
        entry = entry.split(`'${from}'`).join(`'./${to}'`);
    write('extension.js', entry);
    write('report.js', read('report.js'));
    write('watch.js', read('watch.js'));
    const form = 'Shell 45 (module)';
    let loaded = null;
    try {
        loaded = await import(`file://${dir}/extension.js`);
    } catch (e) {
        expect(form, 'extension.js loads', String(e), 'loaded');
    }
    if (loaded)
        expect(form, 'the default export is a class', typeof loaded.default, 'function');
    if (loaded && typeof loaded.default === 'function') {
        const extension = new loaded.default({uuid: UUID});
        expect(form, 'the default export has enable', typeof extension.enable, 'function');
        expect(form, 'the default export has disable', typeof extension.disable, 'function');
    }
    for (const name of ['extension.js', 'report.js', 'watch.js', ...Object.values(stands)])
        Gio.File.new_for_path(`${dir}/${name}`).delete(null);
    Gio.File.new_for_path(dir).delete(null);
}

if (failures) {
    print(`${failures} failed`);
    System.exit(1);
}
print(`report.js: every case holds in both forms`);
