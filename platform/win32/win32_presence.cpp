// win32_presence.cpp - keeping out of sight, the notification-area icon and
// the click spot on Windows.
//
// Full screen is looked for four times a second, not every frame: the
// foreground window, its client area against the cat's monitor, and the
// shell's own verdict (SHQueryUserNotificationState, which also knows about
// Direct3D programs and presentation mode). The lock comes as a message.
//
// The icon's menu runs the system's own menu loop on this thread, so the cat
// stands still while it is open, as with the program's own menu.
#include "platform/win32/win32_presence.h"
#include <shellapi.h>
#include <cstring>
#include <cwchar>
#include "platform/presence.h"
#include "platform/win32/win32.h"

using NotifyIconProc = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*);
using NotificationStateProc = HRESULT(WINAPI*)(int*);
using SessionNotificationProc = BOOL(WINAPI*)(HWND, DWORD);
using SessionUnnotificationProc = BOOL(WINAPI*)(HWND);
using MetricForDpiProc = int(WINAPI*)(int, UINT);

// How often the desktop is asked whether something is full screen (s).
constexpr double LOOK_PERIOD_S = 0.25;
// The icon's messages to the window; lParam holds the mouse message.
constexpr UINT TRAY_MESSAGE = WM_APP + 1;
constexpr UINT TRAY_ICON_ID = 1;
// The program's icon resource.
constexpr int ICON_RESOURCE = 1;
// The menu's items.
constexpr UINT MENU_CALL_CAT = 1, MENU_START_WITH_WINDOWS = 2, MENU_QUIT = 3, MENU_QUIET = 4, MENU_GENTLE = 5;
// The spot reaches this far each side of the cursor's spot (program px).
constexpr int SPOT_REACH = 3;
// Nearly transparent, yet still hit by the mouse (an alpha of 0 may not be).
constexpr BYTE SPOT_ALPHA = 1;
constexpr const wchar_t* SPOT_CLASS = L"purrlixClickSpot";

// SHQueryUserNotificationState's answers (shellapi.h, Vista on), kept here for
// older headers: nobody there (the screen saver, the lock, another user's
// session in front), a full-screen program, Direct3D full screen,
// presentation mode.
constexpr int QUNS_NOBODY_STATE = 1, QUNS_BUSY_STATE = 2, QUNS_D3D_STATE = 3, QUNS_PRESENTATION_STATE = 4;
// WTSRegisterSessionNotification's scope and the lock notices (wtsapi32.h).
constexpr DWORD NOTIFY_THIS_SESSION = 0;
constexpr WPARAM SESSION_LOCK = 0x7, SESSION_UNLOCK = 0x8;
#ifndef WM_WTSSESSION_CHANGE
#define WM_WTSSESSION_CHANGE 0x02B1
#endif

// Where "Start with Windows" lives: the value itself is the setting.
constexpr const wchar_t* RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* RUN_VALUE = L"purrlix";
// The longest program path written there (characters, quotes included).
constexpr DWORD RUN_PATH_LIMIT = 2048;
// Where the ticks of "Quiet" and "Leave the cursor alone" are kept across
// starts: DWORD values, 1 ticked, under the user's own key (never in the save,
// whose 24 bytes stay as they are).
constexpr const wchar_t* CHOICES_KEY = L"Software\\purrlix";
constexpr const wchar_t* QUIET_VALUE = L"Quiet";
constexpr const wchar_t* GENTLE_VALUE = L"LeaveCursorAlone";

// ---- full screen and the lock ----

// Whether a window is the desktop itself or the shell's, which cover the
// monitor without being anything the user watches.
static int isDesktopWindow(HWND window) {
    if (window == GetDesktopWindow() || window == GetShellWindow()) return 1;
    wchar_t name[16];
    int length = GetClassNameW(window, name, 16);
    if (length <= 0) return 0;
    return std::wcscmp(name, L"Progman") == 0 || std::wcscmp(name, L"WorkerW") == 0;
}

// Whether the foreground window's client area covers the monitor under the
// cat's middle. The client area, not the window: a maximised window with a
// title bar reaches past the monitor's edges with its frame, but its client
// area starts below the title bar.
static int foregroundFillsMonitor(Kit* kit, const ScreenRect* catRect) {
    HWND foreground = GetForegroundWindow();
    if (!foreground || foreground == kitPresence(kit)->window) return 0;
    // The desktop in front (nothing else active) is never full screen: said
    // before the geometry, which under Wine is nine requests to its server.
    if (foreground == GetDesktopWindow()) return 0;
    RECT client;
    if (!GetClientRect(foreground, &client)) return 0;
    MapWindowPoints(foreground, nullptr, (POINT*)&client, 2);
    int x = (catRect->left + catRect->right) / 2, y = (catRect->top + catRect->bottom) / 2;
    toDesktopPoint(&kitDesktop(kit)->map, &x, &y);
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor)) return 0;
    const RECT& m = monitor.rcMonitor;
    if (client.left > m.left || client.top > m.top || client.right < m.right || client.bottom < m.bottom) return 0;
    return !isDesktopWindow(foreground);
}

// The shell's word on the whole session, as reasons to keep away.
static int shellReasons() {
    // Looked up once: this is asked four times a second.
    static int looked = 0;
    static NotificationStateProc state = nullptr;
    if (!looked) {
        looked = 1;
        state = (NotificationStateProc)systemProc("shell32.dll", "SHQueryUserNotificationState");
    }
    int answer = 0;
    if (!state || state(&answer) != S_OK) return 0;
    if (answer == QUNS_NOBODY_STATE) return AWAY_LOCKED;
    if (answer == QUNS_BUSY_STATE || answer == QUNS_D3D_STATE || answer == QUNS_PRESENTATION_STATE)
        return AWAY_FULL_SCREEN;
    return 0;
}

static int screenSaverRuns() {
    BOOL running = FALSE;
    SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != FALSE;
}

int awayReasons(Kit* kit, const ScreenRect* catRect) {
    KitPresence* presence = kitPresence(kit);
    presence->catRect = *catRect;
    presence->catRectKnown = 1;
    double now = readClock(kit);
    if (now >= presence->nextLook) {
        presence->nextLook = now + LOOK_PERIOD_S;
        int seen = shellReasons();
        if (foregroundFillsMonitor(kit, catRect)) seen |= AWAY_FULL_SCREEN;
        if (screenSaverRuns()) seen |= AWAY_LOCKED;
        presence->seen = seen;
    }
    return presence->seen | (presence->locked ? AWAY_LOCKED : 0);
}

void hideWindow(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    if (presence->hidden) return;
    presence->hidden = 1;
    if (presence->spotShown) {
        ShowWindow(presence->spot, SW_HIDE);
        presence->spotShown = 0;
    }
    ShowWindow(presence->window, SW_HIDE);
}

void showWindow(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    if (!presence->hidden) return;
    presence->hidden = 0;
    // Where it was, and the keyboard stays with whatever has it.
    ShowWindow(presence->window, SW_SHOWNOACTIVATE);
    presenceWindowMoved(kit);
}

// ---- the notification-area icon ----

// The icon's side for the notification area: the small icon at the primary
// monitor's dots per inch, where the task bar is.
static int trayIconSize() {
    MetricForDpiProc metricForDpi = (MetricForDpiProc)systemProc("user32.dll", "GetSystemMetricsForDpi");
    if (metricForDpi) return metricForDpi(SM_CXSMICON, (UINT)primaryDpi());
    return GetSystemMetrics(SM_CXSMICON);
}

// Adds the icon (NIM_ADD), or gives it a new picture (NIM_MODIFY) when the
// size it is drawn at has changed.
static void putIcon(KitPresence* presence, DWORD action) {
    NotifyIconProc notifyIcon = (NotifyIconProc)systemProc("shell32.dll", "Shell_NotifyIconW");
    if (!notifyIcon) return;
    int size = trayIconSize();
    if (!presence->icon || size != presence->iconSize) {
        HICON icon = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ICON_RESOURCE), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR);
        if (icon) {
            if (presence->icon) DestroyIcon(presence->icon);
            presence->icon = icon;
            presence->iconSize = size;
        }
    } else if (action == NIM_MODIFY) {
        return;
    }
    NOTIFYICONDATAW data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = presence->window;
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = TRAY_MESSAGE;
    data.hIcon = presence->icon;
    std::wcscpy(data.szTip, L"purrlix");
    // An icon the shell still has (a TaskbarCreated without a restart) is
    // refused by NIM_ADD; it takes the new picture instead.
    if (notifyIcon(action, &data) || (action == NIM_ADD && notifyIcon(NIM_MODIFY, &data)))
        presence->iconShown = 1;
}

static void removeIcon(KitPresence* presence) {
    if (!presence->iconShown) return;
    presence->iconShown = 0;
    NotifyIconProc notifyIcon = (NotifyIconProc)systemProc("shell32.dll", "Shell_NotifyIconW");
    if (!notifyIcon) return;
    NOTIFYICONDATAW data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = presence->window;
    data.uID = TRAY_ICON_ID;
    notifyIcon(NIM_DELETE, &data);
}

static void queueCommand(KitPresence* presence, int command) {
    if (presence->count == TRAY_QUEUE_CAPACITY) return;
    presence->commands[(presence->first + presence->count) % TRAY_QUEUE_CAPACITY] = command;
    presence->count++;
}

int takeTrayCommand(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    if (presence->count == 0) return TRAY_NONE;
    int command = presence->commands[presence->first];
    presence->first = (presence->first + 1) % TRAY_QUEUE_CAPACITY;
    presence->count--;
    return command;
}

static int startsWithWindows() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    int found = RegQueryValueExW(key, RUN_VALUE, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

// Writes the Run value as the program's full path in quotes (a path with
// spaces would otherwise be read as a program and its arguments), or deletes it.
static void setStartWithWindows(int start) {
    HKEY key;
    if (!start) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        RegDeleteValueW(key, RUN_VALUE);
        RegCloseKey(key);
        return;
    }
    wchar_t command[RUN_PATH_LIMIT];
    command[0] = L'"';
    DWORD length = GetModuleFileNameW(nullptr, command + 1, RUN_PATH_LIMIT - 3);
    // Zero: no path; the limit: cut short, and a cut path would start nothing.
    if (length == 0 || length >= RUN_PATH_LIMIT - 3) return;
    command[length + 1] = L'"';
    command[length + 2] = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, RUN_VALUE, 0, REG_SZ, (const BYTE*)command, (length + 3) * sizeof(wchar_t));
    RegCloseKey(key);
}

static int readChoice(const wchar_t* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, CHOICES_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    LONG got = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(key);
    return got == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

static void writeChoice(const wchar_t* name, int on) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, CHOICES_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    DWORD value = on ? 1 : 0;
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

// A tick turned over: kept for the next start, and told to the program now.
static void toggleChoice(KitPresence* presence, int* choice, const wchar_t* name, int onCommand, int offCommand) {
    *choice = !*choice;
    writeChoice(name, *choice);
    queueCommand(presence, *choice ? onCommand : offCommand);
}

// The icon's menu at the cursor, as the notification area asks: the window
// in the foreground first, so that the menu closes when the user clicks
// elsewhere, and a message after, so that it closes on the first click.
static void showTrayMenu(KitPresence* presence) {
    if (!presence->menu) return;
    CheckMenuItem(presence->menu, MENU_START_WITH_WINDOWS,
                  MF_BYCOMMAND | (startsWithWindows() ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(presence->menu, MENU_QUIET, MF_BYCOMMAND | (presence->quiet ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(presence->menu, MENU_GENTLE, MF_BYCOMMAND | (presence->gentle ? MF_CHECKED : MF_UNCHECKED));
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    SetForegroundWindow(presence->window);
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
    flags |= GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    UINT chosen = (UINT)TrackPopupMenuEx(presence->menu, flags, cursor.x, cursor.y, presence->window, nullptr);
    PostMessageW(presence->window, WM_NULL, 0, 0);
    if (chosen == MENU_CALL_CAT) queueCommand(presence, TRAY_CALL_CAT);
    if (chosen == MENU_QUIT) queueCommand(presence, TRAY_QUIT);
    if (chosen == MENU_START_WITH_WINDOWS) setStartWithWindows(!startsWithWindows());
    if (chosen == MENU_QUIET) toggleChoice(presence, &presence->quiet, QUIET_VALUE, TRAY_QUIET_ON, TRAY_QUIET_OFF);
    if (chosen == MENU_GENTLE)
        toggleChoice(presence, &presence->gentle, GENTLE_VALUE, TRAY_GENTLE_ON, TRAY_GENTLE_OFF);
}

static HMENU makeTrayMenu() {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    AppendMenuW(menu, MF_STRING, MENU_CALL_CAT, L"&Call the cat");
    AppendMenuW(menu, MF_STRING, MENU_QUIET, L"Q&uiet");
    AppendMenuW(menu, MF_STRING, MENU_GENTLE, L"&Leave the cursor alone");
    AppendMenuW(menu, MF_STRING, MENU_START_WITH_WINDOWS, L"&Start with Windows");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, MENU_QUIT, L"&Quit");
    // In bold: what a double click on the icon does.
    SetMenuDefaultItem(menu, MENU_CALL_CAT, FALSE);
    return menu;
}

// ---- the click spot ----

// Clicks on the spot are clicks on the cat: the cat's window is made the
// active one, as a click on it would make it, and gets the press; it then
// holds the mouse until the release, which goes to it directly.
static LRESULT CALLBACK spotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND cat = nullptr;
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Asked here only: the spot under a carried cursor hears every move of
        // it, and under Wine each question is a request to its server.
        cat = GetWindow(window, GW_OWNER);
        if (cat) {
            SetForegroundWindow(cat);
            SendMessageW(cat, message, wParam, lParam);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The spot window: a small square owned by the cat's window, so always above
// it, with no task-bar button and never active itself.
static HWND makeSpot(KitPresence* presence) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW spotClass;
    std::memset(&spotClass, 0, sizeof spotClass);
    spotClass.cbSize = sizeof spotClass;
    spotClass.lpfnWndProc = spotProc;
    spotClass.hInstance = instance;
    spotClass.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    spotClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    spotClass.lpszClassName = SPOT_CLASS;
    RegisterClassExW(&spotClass);
    HWND spot = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, SPOT_CLASS,
                                L"purrlix click spot", WS_POPUP, 0, 0, 1, 1, presence->window, nullptr, instance,
                                nullptr);
    if (spot) SetLayeredWindowAttributes(spot, 0, SPOT_ALPHA, LWA_ALPHA);
    return spot;
}

// Puts the spot window around a point of the desktop (desktop px), shown;
// nothing when it is there.
static void placeSpotAt(Kit* kit, int x, int y, int scale) {
    KitPresence* presence = kitPresence(kit);
    const int side = (2 * SPOT_REACH + 1) * scale;
    const int left = x - SPOT_REACH * scale;
    const int top = y - SPOT_REACH * scale;
    if (presence->spotShown && left == presence->spotLeft && top == presence->spotTop && side == presence->spotSide)
        return;
    if (!presence->spot) presence->spot = makeSpot(presence);
    if (!presence->spot) return;
    SetWindowPos(presence->spot, HWND_TOPMOST, left, top, side, side, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    presence->spotLeft = left;
    presence->spotTop = top;
    presence->spotSide = side;
    presence->spotShown = 1;
}

// The spot window where the spot is now, by the window's place.
static void placeSpot(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    if (presence->spotX < 0 || presence->hidden) return;
    int windowX = 0, windowY = 0, scale = 1;
    kitWindowPlace(kit, &windowX, &windowY, &scale);
    placeSpotAt(kit, windowX + presence->spotX * scale, windowY + presence->spotY * scale, scale);
}

void setClickSpot(Kit* kit, int x, int y) {
    KitPresence* presence = kitPresence(kit);
    presence->spotX = x < 0 ? -1 : x;
    presence->spotY = y;
    if (x >= 0) {
        presence->spotDue = 1;
    } else if (presence->spotShown) {
        ShowWindow(presence->spot, SW_HIDE);
        presence->spotShown = 0;
    }
}

void presenceWindowMoved(Kit* kit) { kitPresence(kit)->spotDue = 1; }

void presenceFrameEnds(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    if (!presence->spotDue) return;
    presence->spotDue = 0;
    placeSpot(kit);
}

void presenceCursorMoving(Kit* kit, int x, int y) {
    if (!kitPresence(kit)->spotShown) return;
    int windowX = 0, windowY = 0, scale = 1;
    kitWindowPlace(kit, &windowX, &windowY, &scale);
    placeSpotAt(kit, x, y, scale);
}

// ---- the kit's side ----

void presenceOpen(Kit* kit, HWND window) {
    KitPresence* presence = kitPresence(kit);
    presence->window = window;
    presence->spotX = -1;
    presence->taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    presence->menu = makeTrayMenu();
    // The ticks kept from the last run reach the program with its first look at the commands.
    presence->quiet = readChoice(QUIET_VALUE);
    presence->gentle = readChoice(GENTLE_VALUE);
    if (presence->quiet) queueCommand(presence, TRAY_QUIET_ON);
    if (presence->gentle) queueCommand(presence, TRAY_GENTLE_ON);
    putIcon(presence, NIM_ADD);
    SessionNotificationProc notify =
        (SessionNotificationProc)systemProc("wtsapi32.dll", "WTSRegisterSessionNotification");
    presence->sessionNotices = notify && notify(window, NOTIFY_THIS_SESSION);
}

void presenceClose(Kit* kit) {
    KitPresence* presence = kitPresence(kit);
    removeIcon(presence);
    if (presence->sessionNotices) {
        presence->sessionNotices = 0;
        SessionUnnotificationProc unnotify =
            (SessionUnnotificationProc)systemProc("wtsapi32.dll", "WTSUnRegisterSessionNotification");
        if (unnotify) unnotify(presence->window);
    }
    if (presence->spot) {
        DestroyWindow(presence->spot);
        presence->spot = nullptr;
        presence->spotShown = 0;
    }
    if (presence->menu) {
        DestroyMenu(presence->menu);
        presence->menu = nullptr;
    }
    if (presence->icon) {
        DestroyIcon(presence->icon);
        presence->icon = nullptr;
    }
}

int presenceMessage(Kit* kit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    KitPresence* presence = kitPresence(kit);
    *result = 0;
    if (message == TRAY_MESSAGE) {
        if (wParam != TRAY_ICON_ID) return 1;
        if (lParam == WM_RBUTTONUP || lParam == WM_CONTEXTMENU) showTrayMenu(presence);
        if (lParam == WM_LBUTTONDBLCLK) queueCommand(presence, TRAY_CALL_CAT);
        return 1;
    }
    // Explorer started again: its notification area is new and empty.
    if (presence->taskbarCreated && message == presence->taskbarCreated) {
        presence->iconShown = 0;
        putIcon(presence, NIM_ADD);
        return 1;
    }
    switch (message) {
    case WM_WTSSESSION_CHANGE:
        if (wParam == SESSION_LOCK) presence->locked = 1;
        if (wParam == SESSION_UNLOCK) presence->locked = 0;
        return 1;
    case WM_DPICHANGED:
    case WM_DISPLAYCHANGE:
        // The kit reads the layout again too.
        if (presence->iconShown) putIcon(presence, NIM_MODIFY);
        return 0;
    default:
        return 0;
    }
}
