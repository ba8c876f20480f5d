// session_sway_json.h - a small reader of the JSON that sway's and Hyprland's
// IPC answer with, over a buffer the caller owns, and the parsers that turn
// those answers into the session's facts.
//
// The reader walks the text once, in place, and never allocates: the caller
// asks for what comes next (an object's keys, an array's items, a number, a
// string) and skips what it does not want. Any fault (truncated text, a
// wrong type, nesting deeper than JSON_DEPTH_LIMIT) sets `failed`, after
// which every call answers "nothing more", so a parser's loops end by
// themselves.
#pragma once
#include <cstdint>
#include "platform/x11/session.h"

// Nesting deeper than this is taken as a fault: sway's tree is root, outputs,
// workspaces and containers nested a few levels, far below it.
constexpr int JSON_DEPTH_LIMIT = 64;

struct JsonReader {
    const char* text;
    int length;
    int at;      // index of the next unread character
    int failed;  // 1: a fault was met; nothing more is read
};

enum JsonType { JSON_NONE = 0, JSON_OBJECT, JSON_ARRAY, JSON_STRING, JSON_NUMBER, JSON_TRUE, JSON_FALSE, JSON_NULL };

void jsonStart(JsonReader* reader, const char* text, int length);
// The type of the value that comes next; JSON_NONE at the end or after a fault.
JsonType jsonPeek(JsonReader* reader);
// Consumes '{' or '['; 0 (and a fault) when the next value is something else.
int jsonEnterObject(JsonReader* reader);
int jsonEnterArray(JsonReader* reader);
// Inside an object: reads the next key (cut to keyBytes less one, zero-ended)
// and its colon, and returns 1; at '}' consumes it and returns 0.
int jsonNextKey(JsonReader* reader, char* key, int keyBytes);
// Inside an array: returns 1 when an item follows; at ']' consumes it and returns 0.
int jsonNextItem(JsonReader* reader);
// Reads a number, rounded to the nearest integer (sway writes scales such as
// 1.0, Hyprland may write positions as 12.0); a fault when it is no number.
int jsonReadInt(JsonReader* reader, long long* out);
// Reads a number as it is written (an exponent is not followed).
int jsonReadReal(JsonReader* reader, double* out);
// Reads a string, escapes decoded to UTF-8, cut at a whole character so that
// it fits in bytes less one; null reads as the empty string.
int jsonReadString(JsonReader* reader, char* out, int bytes);
// Reads true or false (null reads as false).
int jsonReadBool(JsonReader* reader, int* out);
// Skips the next value, however deeply nested.
void jsonSkip(JsonReader* reader);

// ---- sway ----

// A workspace or output rectangle from sway's GET_WORKSPACES / GET_OUTPUTS.
struct SwayOutput {
    char name[32];
    ScreenRect rect;
    ScreenRect usable;   // the visible workspace's rectangle: the output less the bars
    int haveUsable;
    int active;
};
constexpr int SWAY_OUTPUT_CAPACITY = 8;

// Fills facts->windows (top-most first) from GET_TREE's answer; returns 1 when
// the whole tree was read, 0 on a fault (the windows read so far are kept
// in the count, so a truncated answer still gives the top of the desktop).
// Also finds the outputs (their rectangles and the rectangles of the
// workspaces they show) into outputs, up to SWAY_OUTPUT_CAPACITY, and the
// root's rectangle, the box around all outputs, into layout.
int parseSwayTree(const char* text, int length, SessionFacts* facts, SwayOutput* outputs, int* outputCount,
                  ScreenRect* layout);
// The work area: the shown workspace of the output holding the layout's
// origin (sway has no primary output), else of the first active output.
int swayWorkArea(const SwayOutput* outputs, int outputCount, ScreenRect* out);

// ---- Hyprland ----

// `j/cursorpos`: {"x": 12, "y": 34}.
int parseHyprlandCursor(const char* text, int length, int* x, int* y);
// `j/clients`: every client with its "at", "size", "mapped", "hidden",
// "workspace" {"id"}, "floating", "fullscreen", "pid", "title" and
// "focusHistoryID". activeWorkspaces lists the workspaces the monitors show
// (from `j/monitors`); clients on others are out of sight. Top-most first.
int parseHyprlandClients(const char* text, int length, const long long* activeWorkspaces, int activeCount,
                         SessionFacts* facts);
// `j/monitors`: each monitor's "x", "y", "width", "height", "reserved" [left,
// top, right, bottom], "activeWorkspace" {"id"} and "focused". The work area
// is that of the monitor at the layout's origin, else the first; the shown
// workspaces' ids go to activeWorkspaces (up to capacity).
int parseHyprlandMonitors(const char* text, int length, ScreenRect* workArea, long long* activeWorkspaces,
                          int capacity, int* activeCount);
