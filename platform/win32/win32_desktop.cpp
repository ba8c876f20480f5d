// win32_desktop.cpp - desktop services on Windows: straight calls to the system.
// None needs the kit: every one is a question about the desktop as a whole, and
// all of them are safe from the program's main thread.
#include <windows.h>
#include <shellapi.h>
#include <mmsystem.h>
#include <cstring>
#include "platform/constants.h"
#include "platform/desktop.h"

static HWND asWindow(WindowHandle window) { return (HWND)window; }

void queryWorkArea(Kit* kit, ScreenRect* out) {
    (void)kit;
    RECT area = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    *out = ScreenRect{(int)area.left, (int)area.top, (int)area.right, (int)area.bottom};
}

uint32_t windowProcessId(Kit* kit, WindowHandle window) {
    (void)kit;
    DWORD processId = 0;
    GetWindowThreadProcessId(asWindow(window), &processId);
    return processId;
}

int windowTitle(Kit* kit, WindowHandle window, char* buffer, int limit) {
    (void)kit;
    if (limit <= 0) return 0;
    buffer[0] = 0;
    int copied = GetWindowTextA(asWindow(window), buffer, limit);
    if (copied < 0) copied = 0;
    if (copied > limit - 1) copied = limit - 1;
    buffer[copied] = 0;
    return copied;
}

int isWindowVisible(Kit* kit, WindowHandle window) {
    (void)kit;
    return IsWindowVisible(asWindow(window)) ? 1 : 0;
}

int isWindowMaximised(Kit* kit, WindowHandle window) {
    (void)kit;
    return IsZoomed(asWindow(window)) ? 1 : 0;
}

void windowRect(Kit* kit, WindowHandle window, ScreenRect* out) {
    (void)kit;
    RECT rect = {0, 0, 0, 0};
    if (!GetWindowRect(asWindow(window), &rect)) rect = RECT{0, 0, 0, 0};
    *out = ScreenRect{(int)rect.left, (int)rect.top, (int)rect.right, (int)rect.bottom};
}

WindowHandle nextWindowBelow(Kit* kit, WindowHandle window) {
    (void)kit;
    return (WindowHandle)GetWindow(asWindow(window), GW_HWNDNEXT);
}

void getCursorPos(Kit* kit, int* x, int* y) {
    (void)kit;
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    *x = (int)cursor.x;
    *y = (int)cursor.y;
}

void setCursorPos(Kit* kit, int x, int y) {
    (void)kit;
    SetCursorPos(x, y);
}

void openWebAddress(Kit* kit, const char* address) {
    (void)kit;
    // The address is the file to open, never part of a command line.
    ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

void playMeow(Kit* kit) {
    (void)kit;
    // No SND_NODEFAULT: without the resource Windows plays its default sound.
    PlaySoundA(MAKEINTRESOURCEA(MEOW_RESOURCE), GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC);
}

const uint8_t* findResource(Kit* kit, int id, size_t* size) {
    (void)kit;
    *size = 0;
    LPCSTR type = id == MEOW_RESOURCE ? "WAVE" : (LPCSTR)RT_RCDATA;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const uint8_t* bytes = loaded ? (const uint8_t*)LockResource(loaded) : nullptr;
    if (bytes) *size = SizeofResource(nullptr, found);
    return bytes;
}

void saveFilePath(Kit* kit, char* out, int capacity) {
    (void)kit;
    if (capacity <= 0) return;
    char module[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (length > MAX_PATH) length = MAX_PATH;
    module[length] = 0;
    // The folder is everything before the last backslash; none: no folder.
    char* lastSlash = std::strrchr(module, '\\');
    size_t folder = lastSlash ? (size_t)(lastSlash - module) : 0;
    size_t name = std::strlen(SAVE_FILE_NAME);
    if (folder + name + 1 > (size_t)capacity) {
        // Too long to hold: an empty path, which no file operation will find.
        out[0] = 0;
        return;
    }
    std::memcpy(out, module, folder);
    std::memcpy(out + folder, SAVE_FILE_NAME, name + 1);
}
