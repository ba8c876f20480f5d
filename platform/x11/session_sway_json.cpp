// session_sway_json.cpp - the JSON reader and the parsers of sway's and
// Hyprland's IPC answers; no platform calls, so the unit tests feed them
// captured answers directly.
#include "platform/x11/session_sway_json.h"
#include <cstring>

namespace {

void fail(JsonReader* reader) {
    reader->failed = 1;
    reader->at = reader->length;
}

void skipSpace(JsonReader* reader) {
    while (reader->at < reader->length) {
        char c = reader->text[reader->at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
        reader->at++;
    }
}

// Consumes `word` (true, false, null) or fails.
int readWord(JsonReader* reader, const char* word) {
    int n = (int)std::strlen(word);
    if (reader->length - reader->at < n || std::memcmp(reader->text + reader->at, word, (size_t)n) != 0) {
        fail(reader);
        return 0;
    }
    reader->at += n;
    return 1;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int readHex4(JsonReader* reader, uint32_t* out) {
    if (reader->length - reader->at < 4) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        int h = hexValue(reader->text[reader->at + i]);
        if (h < 0) return 0;
        v = v * 16 + (uint32_t)h;
    }
    reader->at += 4;
    *out = v;
    return 1;
}

// Appends one code point as UTF-8 when all of it fits; once one does not,
// nothing after it is kept either, so a title never ends in half a character.
void putCodePoint(char* out, int bytes, int* used, int* full, uint32_t cp) {
    char enc[4];
    int n;
    if (cp < 0x80) {
        enc[0] = (char)cp;
        n = 1;
    } else if (cp < 0x800) {
        enc[0] = (char)(0xC0 | (cp >> 6));
        enc[1] = (char)(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        enc[0] = (char)(0xE0 | (cp >> 12));
        enc[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        enc[2] = (char)(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        enc[0] = (char)(0xF0 | (cp >> 18));
        enc[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
        enc[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
        enc[3] = (char)(0x80 | (cp & 0x3F));
        n = 4;
    }
    if (*full || !out || *used + n > bytes - 1) {
        *full = 1;
        return;
    }
    std::memcpy(out + *used, enc, (size_t)n);
    *used += n;
}

}  // namespace

void jsonStart(JsonReader* reader, const char* text, int length) {
    reader->text = text;
    reader->length = text ? length : 0;
    reader->at = 0;
    reader->failed = 0;
}

JsonType jsonPeek(JsonReader* reader) {
    skipSpace(reader);
    if (reader->failed || reader->at >= reader->length) return JSON_NONE;
    char c = reader->text[reader->at];
    switch (c) {
    case '{': return JSON_OBJECT;
    case '[': return JSON_ARRAY;
    case '"': return JSON_STRING;
    case 't': return JSON_TRUE;
    case 'f': return JSON_FALSE;
    case 'n': return JSON_NULL;
    default: break;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return JSON_NUMBER;
    return JSON_NONE;
}

int jsonEnterObject(JsonReader* reader) {
    if (jsonPeek(reader) != JSON_OBJECT) {
        fail(reader);
        return 0;
    }
    reader->at++;
    return 1;
}

int jsonEnterArray(JsonReader* reader) {
    if (jsonPeek(reader) != JSON_ARRAY) {
        fail(reader);
        return 0;
    }
    reader->at++;
    return 1;
}

// A comma between members is taken where it stands; the reader does not
// insist on one, as it reads answers from a trusted compositor, but it does
// stop at the closing bracket.
int jsonNextKey(JsonReader* reader, char* key, int keyBytes) {
    skipSpace(reader);
    if (reader->failed || reader->at >= reader->length) {
        fail(reader);
        return 0;
    }
    if (reader->text[reader->at] == ',') {
        reader->at++;
        skipSpace(reader);
    }
    if (reader->at < reader->length && reader->text[reader->at] == '}') {
        reader->at++;
        return 0;
    }
    if (jsonPeek(reader) != JSON_STRING || !jsonReadString(reader, key, keyBytes)) {
        fail(reader);
        return 0;
    }
    skipSpace(reader);
    if (reader->at >= reader->length || reader->text[reader->at] != ':') {
        fail(reader);
        return 0;
    }
    reader->at++;
    return 1;
}

int jsonNextItem(JsonReader* reader) {
    skipSpace(reader);
    if (reader->failed || reader->at >= reader->length) {
        fail(reader);
        return 0;
    }
    if (reader->text[reader->at] == ',') {
        reader->at++;
        skipSpace(reader);
    }
    if (reader->at < reader->length && reader->text[reader->at] == ']') {
        reader->at++;
        return 0;
    }
    if (jsonPeek(reader) == JSON_NONE) {
        fail(reader);
        return 0;
    }
    return 1;
}

int jsonReadInt(JsonReader* reader, long long* out) {
    if (jsonPeek(reader) != JSON_NUMBER) {
        fail(reader);
        return 0;
    }
    int negative = 0;
    if (reader->text[reader->at] == '-') {
        negative = 1;
        reader->at++;
    }
    long long whole = 0;
    int digits = 0;
    while (reader->at < reader->length && reader->text[reader->at] >= '0' && reader->text[reader->at] <= '9') {
        // Past 18 digits the value is nonsense for a pixel or a process; keep
        // it bounded rather than overflow.
        if (whole < 100000000000000000LL) whole = whole * 10 + (reader->text[reader->at] - '0');
        reader->at++;
        digits++;
    }
    if (digits == 0) {
        fail(reader);
        return 0;
    }
    int roundUp = 0;
    if (reader->at < reader->length && reader->text[reader->at] == '.') {
        reader->at++;
        if (reader->at < reader->length && reader->text[reader->at] >= '5' && reader->text[reader->at] <= '9')
            roundUp = 1;
        while (reader->at < reader->length && reader->text[reader->at] >= '0' && reader->text[reader->at] <= '9')
            reader->at++;
    }
    // An exponent is read and ignored past its sign: neither compositor
    // writes one for a coordinate.
    if (reader->at < reader->length && (reader->text[reader->at] == 'e' || reader->text[reader->at] == 'E')) {
        reader->at++;
        if (reader->at < reader->length && (reader->text[reader->at] == '+' || reader->text[reader->at] == '-'))
            reader->at++;
        while (reader->at < reader->length && reader->text[reader->at] >= '0' && reader->text[reader->at] <= '9')
            reader->at++;
    }
    // At the very end of the buffer a number may have been cut short.
    if (reader->at >= reader->length) {
        fail(reader);
        return 0;
    }
    whole += roundUp;
    *out = negative ? -whole : whole;
    return 1;
}

int jsonReadReal(JsonReader* reader, double* out) {
    if (jsonPeek(reader) != JSON_NUMBER) {
        fail(reader);
        return 0;
    }
    int start = reader->at;
    long long ignored;
    if (!jsonReadInt(reader, &ignored)) return 0;
    // Read again by hand, digits only: strtod would follow the C locale's
    // decimal point, which the program does not control.
    double value = 0, unit = 1;
    int negative = 0, fraction = 0;
    for (int i = start; i < reader->at; i++) {
        char c = reader->text[i];
        if (c == '-') negative = 1;
        else if (c == '.') fraction = 1;
        else if (c >= '0' && c <= '9') {
            if (fraction) value += (c - '0') * (unit /= 10);
            else value = value * 10 + (c - '0');
        } else {
            break;
        }
    }
    *out = negative ? -value : value;
    return 1;
}

int jsonReadString(JsonReader* reader, char* out, int bytes) {
    if (out && bytes > 0) out[0] = 0;
    JsonType type = jsonPeek(reader);
    if (type == JSON_NULL) return readWord(reader, "null");
    if (type != JSON_STRING) {
        fail(reader);
        return 0;
    }
    reader->at++;
    int used = 0, full = 0, bad = 0;
    while (reader->at < reader->length) {
        unsigned char c = (unsigned char)reader->text[reader->at++];
        if (c == '"') {
            if (out && bytes > 0) out[used] = 0;
            return 1;
        }
        if (c != '\\') {
            // Raw UTF-8 is copied a whole sequence at a time, so a cut never
            // splits one.
            int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            if (reader->length - (reader->at - 1) < n) break;
            if (!full && out && used + n <= bytes - 1) {
                std::memcpy(out + used, reader->text + reader->at - 1, (size_t)n);
                used += n;
            } else {
                full = 1;
            }
            reader->at += n - 1;
            continue;
        }
        if (reader->at >= reader->length) break;
        char e = reader->text[reader->at++];
        uint32_t cp = 0;
        switch (e) {
        case '"': cp = '"'; break;
        case '\\': cp = '\\'; break;
        case '/': cp = '/'; break;
        case 'b': cp = '\b'; break;
        case 'f': cp = '\f'; break;
        case 'n': cp = '\n'; break;
        case 'r': cp = '\r'; break;
        case 't': cp = '\t'; break;
        case 'u':
            if (!readHex4(reader, &cp)) {
                bad = 1;
                break;
            }
            // A surrogate pair makes one character beyond the first plane;
            // a lone half becomes U+FFFD.
            if (cp >= 0xD800 && cp < 0xDC00) {
                uint32_t low = 0;
                if (reader->length - reader->at >= 6 && reader->text[reader->at] == '\\' &&
                    reader->text[reader->at + 1] == 'u') {
                    reader->at += 2;
                    if (!readHex4(reader, &low)) {
                        bad = 1;
                        break;
                    }
                }
                cp = (low >= 0xDC00 && low < 0xE000) ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
            } else if (cp >= 0xDC00 && cp < 0xE000) {
                cp = 0xFFFD;
            }
            break;
        default: bad = 1; break;
        }
        if (bad) break;
        putCodePoint(out, bytes, &used, &full, cp);
    }
    // A bad escape, or the closing quote never came: a truncated answer.
    if (out && bytes > 0) out[0] = 0;
    fail(reader);
    return 0;
}

int jsonReadBool(JsonReader* reader, int* out) {
    switch (jsonPeek(reader)) {
    case JSON_TRUE: *out = 1; return readWord(reader, "true");
    case JSON_FALSE: *out = 0; return readWord(reader, "false");
    case JSON_NULL: *out = 0; return readWord(reader, "null");
    default: fail(reader); return 0;
    }
}

void jsonSkip(JsonReader* reader) {
    // Brackets are counted, strings stepped over whole; no recursion, so any
    // depth of nesting costs no stack.
    int depth = 0;
    do {
        switch (jsonPeek(reader)) {
        case JSON_OBJECT:
        case JSON_ARRAY:
            reader->at++;
            depth++;
            break;
        case JSON_STRING: jsonReadString(reader, nullptr, 0); break;
        case JSON_NUMBER: {
            long long ignored;
            jsonReadInt(reader, &ignored);
            break;
        }
        case JSON_TRUE: readWord(reader, "true"); break;
        case JSON_FALSE: readWord(reader, "false"); break;
        case JSON_NULL: readWord(reader, "null"); break;
        case JSON_NONE: {
            if (reader->failed || reader->at >= reader->length || depth == 0) {
                fail(reader);
                return;
            }
            char c = reader->text[reader->at];
            if (c == '}' || c == ']') {
                reader->at++;
                depth--;
            } else if (c == ',' || c == ':') {
                reader->at++;
            } else {
                fail(reader);
                return;
            }
            break;
        }
        }
    } while (depth > 0 && !reader->failed);
}

// ---- sway ----

namespace {

// Where a window sits in sway's drawing order, lowest first: out of sight,
// tiled, floating (raised ones later in their list), full screen over all.
enum SwayLayer { LAYER_HIDDEN = 0, LAYER_TILED, LAYER_FLOATING, LAYER_FULLSCREEN };

// Workspaces of one output remembered until the output says which it shows.
constexpr int SWAY_WORKSPACE_MEMORY = 16;

struct SwayTreeWalk {
    SessionFacts* facts;
    long long rank[SESSION_WINDOW_CAPACITY];  // layer, then order in the tree: higher is nearer the top
    long long sequence;
    SwayOutput* outputs;
    int outputCount;
    ScreenRect layout;  // the root's rectangle: the box around every output
    int workspaceCount;
    char workspaceNames[SWAY_WORKSPACE_MEMORY][32];
    ScreenRect workspaceRects[SWAY_WORKSPACE_MEMORY];
};

int readRect(JsonReader* reader, ScreenRect* rect) {
    long long x = 0, y = 0, w = 0, h = 0;
    char key[16];
    if (!jsonEnterObject(reader)) return 0;
    while (jsonNextKey(reader, key, sizeof key)) {
        long long* into = !std::strcmp(key, "x") ? &x : !std::strcmp(key, "y") ? &y
                        : !std::strcmp(key, "width") ? &w : !std::strcmp(key, "height") ? &h : nullptr;
        if (into) jsonReadInt(reader, into);
        else jsonSkip(reader);
    }
    rect->left = (int)x;
    rect->top = (int)y;
    rect->right = (int)(x + w);
    rect->bottom = (int)(y + h);
    return !reader->failed;
}

// Adds a window, or when the list is full puts it in place of the lowest
// one if it ranks above it: the bottom-most windows are the ones left out.
void keepWindow(SwayTreeWalk* walk, const SessionWindow* window, long long rank) {
    SessionFacts* facts = walk->facts;
    int slot = facts->windowCount;
    if (slot >= SESSION_WINDOW_CAPACITY) {
        slot = 0;
        for (int i = 1; i < SESSION_WINDOW_CAPACITY; i++)
            if (walk->rank[i] < walk->rank[slot]) slot = i;
        if (walk->rank[slot] > rank) return;
    } else {
        facts->windowCount++;
    }
    facts->windows[slot] = *window;
    walk->rank[slot] = rank;
}

long long layerRank(int layer, long long sequence) {
    return (long long)layer << 40 | sequence;
}

int walkSwayNode(SwayTreeWalk* walk, JsonReader* reader, int depth, int floating) {
    if (depth > JSON_DEPTH_LIMIT || !jsonEnterObject(reader)) {
        reader->failed = 1;
        return 0;
    }
    char key[32], type[16] = "";
    SessionWindow window;
    std::memset(&window, 0, sizeof window);
    ScreenRect deco{0, 0, 0, 0};
    long long pid = -1, fullscreen = 0;
    int visible = 0, havePid = 0;
    char currentWorkspace[32] = "";
    int isOutput = 0, active = 1;
    // The windows this node's children add, so a full-screen container can
    // lift them all.
    int firstChild = walk->facts->windowCount;
    if (depth == 1) walk->workspaceCount = 0;
    while (jsonNextKey(reader, key, sizeof key)) {
        if (!std::strcmp(key, "type")) {
            jsonReadString(reader, type, sizeof type);
            isOutput = !std::strcmp(type, "output");
        } else if (!std::strcmp(key, "name")) {
            jsonReadString(reader, window.title, sizeof window.title);
        } else if (!std::strcmp(key, "rect")) {
            readRect(reader, &window.rect);
        } else if (!std::strcmp(key, "deco_rect")) {
            readRect(reader, &deco);
        } else if (!std::strcmp(key, "nodes") || !std::strcmp(key, "floating_nodes")) {
            int childFloating = floating || key[0] == 'f';
            if (!jsonEnterArray(reader)) break;
            while (jsonNextItem(reader))
                if (!walkSwayNode(walk, reader, depth + 1, childFloating)) break;
        } else if (!std::strcmp(key, "fullscreen_mode")) {
            jsonReadInt(reader, &fullscreen);
        } else if (!std::strcmp(key, "pid")) {
            havePid = jsonReadInt(reader, &pid);
        } else if (!std::strcmp(key, "visible")) {
            jsonReadBool(reader, &visible);
        } else if (!std::strcmp(key, "current_workspace")) {
            jsonReadString(reader, currentWorkspace, sizeof currentWorkspace);
        } else if (!std::strcmp(key, "active")) {
            jsonReadBool(reader, &active);
        } else {
            jsonSkip(reader);
        }
    }
    if (reader->failed) return 0;

    if (depth == 0) walk->layout = window.rect;
    if (!std::strcmp(type, "workspace") && walk->workspaceCount < SWAY_WORKSPACE_MEMORY) {
        int i = walk->workspaceCount++;
        std::memcpy(walk->workspaceNames[i], window.title, sizeof walk->workspaceNames[i] - 1);
        walk->workspaceNames[i][sizeof walk->workspaceNames[i] - 1] = 0;
        walk->workspaceRects[i] = window.rect;
    }
    // The scratchpad's output, __i3, is no monitor.
    if (isOutput && std::strcmp(window.title, "__i3") != 0 && walk->outputCount < SWAY_OUTPUT_CAPACITY) {
        SwayOutput* output = &walk->outputs[walk->outputCount++];
        std::memset(output, 0, sizeof *output);
        std::memcpy(output->name, window.title, sizeof output->name - 1);
        output->rect = window.rect;
        output->active = active;
        for (int i = 0; i < walk->workspaceCount; i++) {
            if (!std::strcmp(walk->workspaceNames[i], currentWorkspace)) {
                output->usable = walk->workspaceRects[i];
                output->haveUsable = 1;
            }
        }
    }
    // A container is a window when it has a client: only those carry a pid.
    if ((!std::strcmp(type, "con") || !std::strcmp(type, "floating_con")) && havePid) {
        window.processId = pid > 0 ? (uint32_t)pid : 0;
        // The rectangle leaves out the title bar, which a user sees as the
        // window's top edge.
        if (deco.bottom - deco.top > 0 && deco.bottom - deco.top < window.rect.bottom - window.rect.top)
            window.rect.top -= deco.bottom - deco.top;
        window.maximised = fullscreen != 0;
        int layer = !visible ? LAYER_HIDDEN : fullscreen ? LAYER_FULLSCREEN : floating ? LAYER_FLOATING : LAYER_TILED;
        if (!visible) window.traits |= WINDOW_OUT_OF_SIGHT;
        keepWindow(walk, &window, layerRank(layer, walk->sequence++));
    } else if (fullscreen && (!std::strcmp(type, "con") || !std::strcmp(type, "floating_con"))) {
        // A full-screen split container (workspaces say 1 of themselves):
        // the windows of it that show are drawn over everything.
        for (int i = firstChild; i < walk->facts->windowCount; i++) {
            if (walk->facts->windows[i].traits & WINDOW_OUT_OF_SIGHT) continue;
            walk->rank[i] = layerRank(LAYER_FULLSCREEN, walk->rank[i] & ((1LL << 40) - 1));
            walk->facts->windows[i].maximised = 1;
        }
    }
    return 1;
}

void sortByRank(SessionFacts* facts, long long* rank) {
    // Insertion sort, highest rank first: a few hundred windows at most.
    for (int i = 1; i < facts->windowCount; i++) {
        SessionWindow window = facts->windows[i];
        long long r = rank[i];
        int j = i - 1;
        while (j >= 0 && rank[j] < r) {
            facts->windows[j + 1] = facts->windows[j];
            rank[j + 1] = rank[j];
            j--;
        }
        facts->windows[j + 1] = window;
        rank[j + 1] = r;
    }
}

}  // namespace

int parseSwayTree(const char* text, int length, SessionFacts* facts, SwayOutput* outputs, int* outputCount,
                  ScreenRect* layout) {
    // Static: the walk's ranks and remembered workspaces are a few kilobytes,
    // kept off the stack of a frame; only the main thread parses.
    static SwayTreeWalk walk;
    std::memset(&walk, 0, sizeof walk);
    walk.facts = facts;
    walk.outputs = outputs;
    facts->windowCount = 0;
    JsonReader reader;
    jsonStart(&reader, text, length);
    int whole = walkSwayNode(&walk, &reader, 0, 0);
    sortByRank(facts, walk.rank);
    *outputCount = walk.outputCount;
    *layout = walk.layout;
    return whole && !reader.failed;
}

int swayWorkArea(const SwayOutput* outputs, int outputCount, ScreenRect* out) {
    int chosen = -1;
    for (int i = 0; i < outputCount && chosen < 0; i++)
        if (outputs[i].active && outputs[i].rect.left <= 0 && outputs[i].rect.top <= 0 && outputs[i].rect.right > 0 &&
            outputs[i].rect.bottom > 0)
            chosen = i;
    for (int i = 0; i < outputCount && chosen < 0; i++)
        if (outputs[i].active) chosen = i;
    if (chosen < 0) return 0;
    *out = outputs[chosen].haveUsable ? outputs[chosen].usable : outputs[chosen].rect;
    return 1;
}

// ---- Hyprland ----

namespace {

// Hyprland wrote "fullscreen" as true/false before 0.42 and as a mode
// number (0 none, 1 maximised, 2 full screen) since.
int readFlagOrNumber(JsonReader* reader, long long* out) {
    JsonType type = jsonPeek(reader);
    if (type == JSON_NUMBER) return jsonReadInt(reader, out);
    int flag = 0;
    int ok = jsonReadBool(reader, &flag);
    *out = flag;
    return ok;
}

// An [a, b] pair such as "at" or "size".
int readPair(JsonReader* reader, long long* a, long long* b) {
    if (!jsonEnterArray(reader)) return 0;
    int n = 0;
    while (jsonNextItem(reader)) {
        long long v = 0;
        if (!jsonReadInt(reader, &v)) return 0;
        if (n == 0) *a = v;
        else if (n == 1) *b = v;
        n++;
    }
    return !reader->failed && n == 2;
}

// The "id" of a {"id": N, "name": "..."} workspace reference.
int readWorkspaceId(JsonReader* reader, long long* id) {
    char key[16];
    if (!jsonEnterObject(reader)) return 0;
    while (jsonNextKey(reader, key, sizeof key)) {
        if (!std::strcmp(key, "id")) jsonReadInt(reader, id);
        else jsonSkip(reader);
    }
    return !reader->failed;
}

}  // namespace

int parseHyprlandCursor(const char* text, int length, int* x, int* y) {
    JsonReader reader;
    jsonStart(&reader, text, length);
    long long px = 0, py = 0;
    int haveX = 0, haveY = 0;
    char key[8];
    if (!jsonEnterObject(&reader)) return 0;
    while (jsonNextKey(&reader, key, sizeof key)) {
        if (!std::strcmp(key, "x")) haveX = jsonReadInt(&reader, &px);
        else if (!std::strcmp(key, "y")) haveY = jsonReadInt(&reader, &py);
        else jsonSkip(&reader);
    }
    if (reader.failed || !haveX || !haveY) return 0;
    *x = (int)px;
    *y = (int)py;
    return 1;
}

int parseHyprlandClients(const char* text, int length, const long long* activeWorkspaces, int activeCount,
                         SessionFacts* facts) {
    static long long rank[SESSION_WINDOW_CAPACITY];
    JsonReader reader;
    jsonStart(&reader, text, length);
    facts->windowCount = 0;
    if (!jsonEnterArray(&reader)) return 0;
    while (jsonNextItem(&reader)) {
        SessionWindow window;
        std::memset(&window, 0, sizeof window);
        long long x = 0, y = 0, w = 0, h = 0, workspace = 0, pid = 0, fullscreen = 0, history = 0;
        int mapped = 1, hidden = 0, floating = 0, pinned = 0, haveAt = 0, haveSize = 0;
        char key[32];
        if (!jsonEnterObject(&reader)) break;
        while (jsonNextKey(&reader, key, sizeof key)) {
            if (!std::strcmp(key, "at")) haveAt = readPair(&reader, &x, &y);
            else if (!std::strcmp(key, "size")) haveSize = readPair(&reader, &w, &h);
            else if (!std::strcmp(key, "mapped")) jsonReadBool(&reader, &mapped);
            else if (!std::strcmp(key, "hidden")) jsonReadBool(&reader, &hidden);
            else if (!std::strcmp(key, "floating")) jsonReadBool(&reader, &floating);
            else if (!std::strcmp(key, "pinned")) jsonReadBool(&reader, &pinned);
            else if (!std::strcmp(key, "fullscreen")) readFlagOrNumber(&reader, &fullscreen);
            else if (!std::strcmp(key, "workspace")) readWorkspaceId(&reader, &workspace);
            else if (!std::strcmp(key, "pid")) jsonReadInt(&reader, &pid);
            else if (!std::strcmp(key, "focusHistoryID")) jsonReadInt(&reader, &history);
            else if (!std::strcmp(key, "title")) jsonReadString(&reader, window.title, sizeof window.title);
            else jsonSkip(&reader);
        }
        if (reader.failed) break;
        // An unmapped client has no place on screen at all.
        if (!mapped || !haveAt || !haveSize) continue;
        int shown = pinned;
        for (int i = 0; i < activeCount && !shown; i++)
            if (activeWorkspaces[i] == workspace) shown = 1;
        window.processId = pid > 0 ? (uint32_t)pid : 0;
        window.rect = ScreenRect{(int)x, (int)y, (int)(x + w), (int)(y + h)};
        window.maximised = fullscreen != 0;
        if (hidden || !shown) window.traits |= WINDOW_OUT_OF_SIGHT;
        // Hyprland draws full-screen windows over floating ones and those
        // over tiled ones; among floating windows the last focused is on top,
        // so a lower focus-history number ranks higher.
        int layer = (hidden || !shown) ? 0 : fullscreen ? 3 : floating ? 2 : 1;
        long long r = (long long)layer << 40 | ((1LL << 32) - 1 - (history & 0xFFFFFFFF));
        int slot = facts->windowCount;
        if (slot >= SESSION_WINDOW_CAPACITY) {
            slot = 0;
            for (int i = 1; i < SESSION_WINDOW_CAPACITY; i++)
                if (rank[i] < rank[slot]) slot = i;
            if (rank[slot] > r) continue;
        } else {
            facts->windowCount++;
        }
        facts->windows[slot] = window;
        rank[slot] = r;
    }
    sortByRank(facts, rank);
    return !reader.failed;
}

int parseHyprlandMonitors(const char* text, int length, ScreenRect* workArea, long long* activeWorkspaces,
                          int capacity, int* activeCount) {
    JsonReader reader;
    jsonStart(&reader, text, length);
    *activeCount = 0;
    int haveArea = 0, areaAtOrigin = 0;
    if (!jsonEnterArray(&reader)) return 0;
    while (jsonNextItem(&reader)) {
        long long x = 0, y = 0, w = 0, h = 0, active = 0, special = 0;
        long long reserved[4] = {0, 0, 0, 0};
        double scale = 1.0;
        int disabled = 0;
        char key[32];
        if (!jsonEnterObject(&reader)) break;
        while (jsonNextKey(&reader, key, sizeof key)) {
            if (!std::strcmp(key, "x")) jsonReadInt(&reader, &x);
            else if (!std::strcmp(key, "y")) jsonReadInt(&reader, &y);
            else if (!std::strcmp(key, "width")) jsonReadInt(&reader, &w);
            else if (!std::strcmp(key, "height")) jsonReadInt(&reader, &h);
            else if (!std::strcmp(key, "disabled")) jsonReadBool(&reader, &disabled);
            else if (!std::strcmp(key, "activeWorkspace")) readWorkspaceId(&reader, &active);
            else if (!std::strcmp(key, "specialWorkspace")) readWorkspaceId(&reader, &special);
            else if (!std::strcmp(key, "scale")) {
                double value = 0;
                if (jsonReadReal(&reader, &value) && value > 0) scale = value;
            } else if (!std::strcmp(key, "reserved")) {
                if (!jsonEnterArray(&reader)) break;
                int n = 0;
                while (jsonNextItem(&reader)) {
                    long long v = 0;
                    jsonReadInt(&reader, &v);
                    if (n < 4) reserved[n] = v;
                    n++;
                }
            } else {
                jsonSkip(&reader);
            }
        }
        if (reader.failed) break;
        if (disabled) continue;
        if (*activeCount < capacity && active != 0) activeWorkspaces[(*activeCount)++] = active;
        // A special workspace (Hyprland's scratchpad) shows over the active one.
        if (*activeCount < capacity && special != 0) activeWorkspaces[(*activeCount)++] = special;
        // "width" and "height" are the mode's pixels; the layout counts
        // them divided by the monitor's scale.
        int logicalW = (int)(w / scale + 0.5), logicalH = (int)(h / scale + 0.5);
        int atOrigin = x <= 0 && y <= 0 && x + logicalW > 0 && y + logicalH > 0;
        if (!haveArea || (atOrigin && !areaAtOrigin)) {
            // "reserved" is what bars keep from the left, top, right and bottom.
            *workArea = ScreenRect{(int)(x + reserved[0]), (int)(y + reserved[1]),
                                   (int)(x + logicalW - reserved[2]), (int)(y + logicalH - reserved[3])};
            haveArea = 1;
            areaAtOrigin = atOrigin;
        }
    }
    return haveArea && !reader.failed;
}
