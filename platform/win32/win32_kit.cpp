// win32_kit.cpp - the window half of the kit on Windows.
//
// One thread: the program's main thread owns the window and pumps its messages
// during the frame wait, which ends on a high-resolution waitable timer or, in
// the wait that ends at input, on a message that says something changed.
// Under Wine the wait's own timeout ends it instead: Wine's server keeps every
// timeout to the millisecond, its timers' too, and setting a timer is one more
// round trip to it each frame. A frame's drawing is at most a millisecond, so
// the window is never kept waiting longer than that; and a thread of its own
// would cost, under Wine, a megabyte of stacks and a second connection to the
// X server, with a wake-up on each side for every frame shown.
//
// The cursor is asked for only when it may have moved: raw input from the
// mouse (registered with RIDEV_INPUTSINK, so moves are heard wherever the
// cursor is and whichever window is active) says when; a move no device made
// (another program's SetCursorPos) is found by a read every WARP_POLL_PERIOD.
// The answer serves every getMouse and getCursorPos until then. Raw input
// ends the wait that ends at input, at most once a frame period; the plain
// frame wait leaves it queued until its deadline, so that a moving mouse does
// not wake the program between frames. The windows below the cat's are
// listed again each tick by that wait, which ends when the survey would see
// a difference (see win32.h). Whether the window is the active one comes from
// its own activation messages, not from a question each frame. The window's
// place is the one the program last gave it; any other move arrives as the
// window's own message, and the next moveWindow puts it back. The buttons come
// from the window's own messages too. Under Wine each question to the system
// is a round trip to the Wine server, so these are kept few. Under Wine the
// cursor is still asked for every frame (see openWindow).
//
// The frame buffer is RGB565, but it is shown through 32-bit rows widened
// exactly as getPixel widens (0xF81F -> 0xFF00FF). Shown through a 565 bitmap,
// the mask could reach the screen as (248, 0, 248) and miss the colour key,
// leaving a magenta square around the cat. Rows are widened a strip at a time
// as they go to the window, straight from the frame buffer: it is complete
// whenever the window paints, since messages are only handled in the frame's
// wait. What was shown is kept as a hash a row, not as a copy.
//
// At scale N the window is N times the frame buffer each way and shows each
// pixel as an N x N block, spread here rather than stretched by the system: the
// blocks are then exact, with no smoothing to blend the mask colour into the
// cat's edge, so the colour key cuts the scaled picture, and the mouse passes
// through, exactly where the mask is. Window places, sizes and the cursor stay
// in the desktop's pixels inside the kit; the program's own pixels go in and
// out through the map of the desktop's layout.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <windowsx.h>
#include "platform/constants.h"
#include "platform/kit.h"
#include "platform/presence.h"
#include "platform/random.h"
#include "platform/row_hash.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_ending.h"
#include "platform/win32/win32_presence.h"
#include "platform/win32/win32_wake.h"
#include "app/config.h"
#include "platform/desktop_rules.h"

constexpr const char* WINDOW_CLASS = "purrlixWindow";
// A timer that wakes within a fraction of a millisecond without raising the
// system's tick for every program; older headers lack the flag.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
// A move back to the same spot this soon after the window was put back is the
// window manager's answer to the put-back, not a person's move (s).
constexpr double INSISTING_S = 0.5;
// While the cursor moves with nothing told of it, it is read this often: a
// little under a frame period, so that each frame reads it (s).
constexpr double FOLLOW_PERIOD = FRAME_PERIOD - 0.005;
// Raw input's device class for a mouse (HID usage page and usage).
constexpr USHORT GENERIC_DESKTOP_PAGE = 0x01, MOUSE_USAGE = 0x02;
// Mouse buttons as getMouse reports them.
constexpr int BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 4;

struct Kit {
    HWND window;
    HDC dc;  // the window's own device context (CS_OWNDC), kept for the run
    int width, height;  // the frame buffer's (program px)
    int scale;          // desktop px per program px; the window is scale times the frame buffer

    KitDesktop desktop;  // the latest layout's map and the change notices

    // ---- the frame wait ----
    HANDLE timer;           // a high-resolution waitable timer; null: see below
    int timeoutWaits;       // 1: no timer, the wait's own timeout ends it (Wine)
    int timerPeriodRaised;  // 1: timeBeginPeriod(1) is in force (no such timer)
    LARGE_INTEGER clockFrequency, clockStart;

    // ---- the picture ----
    int lockDepth;
    int dirtyFirst, dirtyLast;  // rows drawn since the last present; -1: none
    Image screen;               // the frame buffer, RGB565
    uint64_t* shownHash;        // per row: a hash of its pixels as last shown
    uint32_t* strip;            // rows widened and spread for the window, STRIP_ROWS of them
    int stripScale;             // the scale the strip was made for

    // ---- this frame's facts ----
    int factsRead;    // 1 once getMouse has taken them
    int foreground;   // the window was the active one when getMouse took the facts
    POINT cursor;     // the desktop cursor
    int cursorKnown;  // 0: the next read asks the system
    CursorWatch cursorWatch;  // whether the frame asks: raw input heard, the warp poll's time
    int keyScanCode;  // the last scan code isKeyDown mapped ...
    UINT keyVirtual;  // ... and its virtual key

    // ---- from the window's messages ----
    int wheel;    // wheel notches, added up
    int buttons;  // buttons held
    int pressed;  // buttons pressed since getMouse last took them, held or not
    int active;   // the window is the active one, as its activation messages say

    // ---- the window's place ----
    int placeX, placeY;  // the place last given (desktop px)
    int moved;           // 1 once moveWindow has placed the window
    int placing;         // inside the program's own SetWindowPos
    // Something else moved the window, to movedX, movedY; the next moveWindow
    // puts it back even when the cat has not moved.
    int displaced;
    int movedX, movedY;
    // Where and when the window was last taken back from, for the place given
    // now. A window manager that keeps windows out of some places (past the
    // screen's edge) moves it again at once after each put-back; when it does
    // so to the same spot, the window stays there until the cat moves.
    int putBack;
    int putBackX, putBackY;
    double putBackTime;

    WindowList below;  // the survey's walk
    // The window's title as last given, the beginning of it: the survey starts
    // at the program's own window, and asking Wine for its title is a request.
    char title[LISTED_TITLE_BYTES];

    // ---- what ends the wait that ends at input ----
    int changed;          // a message since the last such wait said something changed
    double rawQuietUntil; // raw input wakes the wait again from here (s): once a frame period
    double nextListing;   // the wait lists the windows below again from here (s)

    KitPresence presence;  // away, the notification-area icon, the click spot

};

// Window rows sent at one go: a quarter of the cat's cell a call at scale 1,
// in 12.5 KiB for the 200 px window, N times that at scale N (window px).
constexpr int STRIP_ROWS = 16;
// The widest frame buffer the window shows (program px).
constexpr int WIDTH_LIMIT = 200;

// The strip for the kit's scale, made again only when the scale changes; 0
// when memory is short (the window then goes unpainted, the program runs on).
static int makeStrip(Kit* kit) {
    if (kit->strip && kit->stripScale == kit->scale) return 1;
    std::free(kit->strip);
    kit->strip = (uint32_t*)std::malloc((size_t)STRIP_ROWS * (size_t)kit->width * (size_t)kit->scale * sizeof(uint32_t));
    kit->stripScale = kit->scale;
    return kit->strip != nullptr;
}

// Draws rows first..last of the frame buffer on the device context, each row
// as scale rows of the window.
static void drawRows(Kit* kit, HDC dc, int first, int last) {
    if (!makeStrip(kit)) return;
    const int scale = kit->scale, wide = kit->width * scale;
    const int rowsAtOnce = STRIP_ROWS / scale;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = wide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int top = first; top <= last; top += rowsAtOnce) {
        int rows = last - top + 1 < rowsAtOnce ? last - top + 1 : rowsAtOnce;
        spreadRows(kit->screen.pixels, kit->width, top, top + rows - 1, scale, kit->strip);
        const int windowRows = rows * scale;
        // Top-down rows, as the frame buffer.
        info.bmiHeader.biHeight = -windowRows;
        SetDIBitsToDevice(dc, 0, top * scale, (DWORD)wide, (DWORD)windowRows, 0, 0, 0, (UINT)windowRows,
                          kit->strip, &info, DIB_RGB_COLORS);
    }
}

// Whether rows drawn in this frame differ from what is shown; the rows that
// changed are drawn on the window. Most frames redraw the cat exactly as it
// was: those cost no paint, which for a colour-keyed window is a new window
// shape as well.
static void present(Kit* kit) {
    int first = kit->dirtyFirst, last = kit->dirtyLast;
    kit->dirtyFirst = kit->dirtyLast = -1;
    int changedFirst = -1, changedLast = -1;
    for (int y = first; first >= 0 && y <= last; y++) {
        const uint64_t hash = rowHash(kit->screen.pixels + (size_t)y * (size_t)kit->screen.pitch, kit->width);
        if (hash != kit->shownHash[y]) {
            kit->shownHash[y] = hash;
            if (changedFirst < 0) changedFirst = y;
            changedLast = y;
        }
    }
    if (changedFirst < 0) return;
    // Drawn at once on the window's own device context: no invalidation and no
    // WM_PAINT round, each of which costs Wine several trips to its server.
    drawRows(kit, kit->dc, changedFirst, changedLast);
}

// What the system lost (an exposure): shown again whole.
static void paint(Kit* kit) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(kit->window, &ps);
    drawRows(kit, dc, 0, kit->height - 1);
    EndPaint(kit->window, &ps);
}

static int buttonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return BUTTON_LEFT;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return BUTTON_RIGHT;
    default:
        return BUTTON_MIDDLE;
    }
}

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Kit* kit = (Kit*)GetWindowLongPtrA(window, GWLP_USERDATA);
    LRESULT answer = 0;
    if (kit && messageWakes(message, (uintptr_t)wParam)) kit->changed = 1;
    if (kit) {
        // A notification-area command or the session's lock ends the wait
        // as well: told by what presence made of the message.
        const KitPresence* presence = kitPresence(kit);
        const int commands = presence->count, locked = presence->locked;
        const int handled = presenceMessage(kit, message, wParam, lParam, &answer);
        if (presence->count != commands || presence->locked != locked) kit->changed = 1;
        if (handled) return answer;
    }
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
        break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        // The notification-area icon goes with the shell, which ends with the session.
        return win32OnSessionEnd(message, wParam);
    case WM_CLOSE:
        // Alt+F4 and the like: the cat leaves only by Esc or QUIT, with its save.
        return 0;
    case WM_ERASEBKGND:
        // Every pixel is painted from the frame buffer; erasing first would flash.
        return 1;
    case WM_PAINT:
        if (kit) {
            paint(kit);
            return 0;
        }
        break;
    // Active or not: the window is told both ways, also when another program
    // takes the foreground (WM_ACTIVATEAPP), or a window of its own does.
    case WM_ACTIVATE:
        if (kit) kit->active = LOWORD(wParam) != WA_INACTIVE;
        break;
    case WM_ACTIVATEAPP:
        if (kit && !wParam) kit->active = 0;
        break;
    case WM_MOUSEWHEEL:
        if (kit) kit->wheel += GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        return 0;
    // The mouse moved, somewhere on the desktop or over the cat: the next
    // frame asks where the cursor is. Raw input is left to the default
    // handling, which frees it.
    case WM_INPUT:
        if (kit) kit->cursorWatch.stale = 1;
        break;
    // Also sent when the window moves under a cursor that stands still: only
    // a cursor elsewhere than last read is a move.
    case WM_MOUSEMOVE:
        if (kit && (kit->placeX + GET_X_LPARAM(lParam) != kit->cursor.x ||
                    kit->placeY + GET_Y_LPARAM(lParam) != kit->cursor.y)) {
            kit->cursorWatch.stale = 1;
            kit->changed = 1;
        }
        break;
    // The buttons as this window sees them, already swapped for a left hand.
    // Capture while one is held, so the release comes here wherever it happens.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (kit) {
            kit->buttons |= buttonOf(message);
            kit->pressed |= buttonOf(message);
            kit->cursorWatch.stale = 1;
            SetCapture(window);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (kit) {
            kit->buttons &= ~buttonOf(message);
            kit->cursorWatch.stale = 1;
            if (kit->buttons == 0) ReleaseCapture();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Capture taken by another window: the releases will not come here, so
        // nothing counts as held any more.
        if (kit && (HWND)lParam != window) kit->buttons = 0;
        return 0;
    // The desktop's layout changed: a screen's size or number, a task bar, or
    // the dots per inch. Read again at the next frame, once for all of them;
    // the window keeps its size until then (no resize to the system's
    // suggestion: the scale is the primary monitor's, whichever holds the cat).
    case WM_DISPLAYCHANGE:
        if (kit) kit->desktop.changed = 1;
        break;
    case WM_SETTINGCHANGE:
        if (kit && wParam == SPI_SETWORKAREA) kit->desktop.changed = 1;
        break;
    case WM_DPICHANGED:
        if (kit) {
            kit->desktop.changed = 1;
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (kit && !kit->placing) {
            const WINDOWPOS* position = (const WINDOWPOS*)lParam;
            // Moved by someone else (the window manager, a desktop tool).
            if (!(position->flags & SWP_NOMOVE) && (position->x != kit->placeX || position->y != kit->placeY)) {
                kit->changed = 1;
                kit->displaced = 1;
                kit->movedX = position->x;
                kit->movedY = position->y;
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles every message waiting for the window's thread.
static void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

Kit* openWindow(int width, int height, int bpp, int flags) {
    // Always 16 bits, frameless, keyed and on top: the window has no other form.
    (void)bpp;
    (void)flags;
    if (width <= 0 || height <= 0 || width > WIDTH_LIMIT) ExitProcess(1);
    size_t pixelCount = (size_t)width * (size_t)height;
    Kit* kit = (Kit*)std::calloc(1, sizeof(Kit));
    uint16_t* pixels = (uint16_t*)std::malloc(pixelCount * sizeof(uint16_t));
    uint64_t* shownHash = (uint64_t*)std::calloc((size_t)height, sizeof(uint64_t));
    if (!kit || !pixels || !shownHash) ExitProcess(1);

    // One wake a frame, on time, from a high-resolution timer. Without one,
    // 1 ms sleeps with the system tick raised for the whole run: at the default
    // 15.6 ms tick frames would come 0.047 s apart instead of 0.03 s. Wine
    // has no system tick: a wait's timeout ends there as finely as its timer.
    kit->timeoutWaits = runsOnWine();
    if (!kit->timeoutWaits)
        kit->timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!kit->timer && !kit->timeoutWaits) kit->timerPeriodRaised = raiseTimerResolution(1);
    QueryPerformanceFrequency(&kit->clockFrequency);
    QueryPerformanceCounter(&kit->clockStart);

    kit->width = width;
    kit->height = height;
    kit->screen.width = width;
    kit->screen.height = height;
    kit->screen.pitch = width;
    kit->screen.pixels = pixels;
    kit->screen.screen = kit;
    kit->shownHash = shownHash;
    // Until the program's first frame arrives, the window shows nothing at all.
    for (size_t i = 0; i < pixelCount; i++) pixels[i] = 0xF81F;
    for (int y = 0; y < height; y++) shownHash[y] = rowHash(pixels + (size_t)y * (size_t)width, width);
    kit->dirtyFirst = kit->dirtyLast = -1;
    // The layout as the program was given it just before; its scale sizes the
    // window. A PURRLIX_SCALE that is not a scale is said once, here, on the
    // debug channel (the program has no console): not in printLine's message
    // box, which would hold the cat back until someone closed it.
    int asked = 0;
    if (readScaleSetting(std::getenv("PURRLIX_SCALE"), &asked) < 0)
        OutputDebugStringA("purrlix: PURRLIX_SCALE is not a whole number from 1 to 4; ignored\n");
    DesktopLayout layout;
    readDesktopLayout(&layout);
    kit->desktop.map = desktopMapOf(&layout);
    kit->desktop.layout = layout;
    kit->scale = kit->desktop.map.scale;
    const int windowWidth = width * kit->scale, windowHeight = height * kit->scale;
    // The first simulation frame moves the window to the cat; until then it
    // waits at the top of the primary work area, where the cat starts.
    const ScreenRect& workArea = layout.monitors[0].workArea;
    kit->placeX = workArea.left + (workArea.right - workArea.left - windowWidth) / 2;
    kit->placeY = workArea.top;

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    // Its own device context, made once: under Wine a fresh one for each paint
    // sets up its font again, reading the X resources each time.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassExA(&windowClass);

    // Popup: no frame. Tool window: no task-bar button. Layered with a colour key:
    // magenta pixels are neither drawn nor hit by the mouse. The system menu
    // shows nothing on a window without a title bar, but Wine hands a popup
    // that has one to the X window manager even when it is shown without
    // activation (as a bare popup it would be left unmanaged: not kept above,
    // and never given the keyboard by the window manager).
    std::strcpy(kit->title, "purrlix");
    kit->window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WINDOW_CLASS, kit->title,
                                  WS_POPUP | WS_SYSMENU, kit->placeX, kit->placeY, windowWidth, windowHeight, nullptr,
                                  nullptr, instance, kit);
    if (!kit->window) ExitProcess(1);
    kit->dc = GetDC(kit->window);
    SetLayeredWindowAttributes(kit->window, RGB(255, 0, 255), 0, LWA_COLORKEY);
    presenceOpen(kit, kit->window);
    // Shown without taking the keyboard from whatever the user types in; a
    // click on the cat makes the window active, as Esc and the mouse need.
    ShowWindow(kit->window, SW_SHOWNOACTIVATE);
    UpdateWindow(kit->window);
    // Every move of a mouse, wherever the cursor is: without it the cursor is
    // asked for every frame, as a program that hears nothing must. Wine's raw
    // input hears no move outside its own windows (4 reports in 4 s of
    // relative XTest motion across the screen): there the cat would hear of
    // a move only from the warp poll, up to half a second late, so under Wine
    // it asks every frame.
    if (!runsOnWine()) {
        RAWINPUTDEVICE mouse = {GENERIC_DESKTOP_PAGE, MOUSE_USAGE, RIDEV_INPUTSINK, kit->window};
        kit->cursorWatch.heard = RegisterRawInputDevices(&mouse, 1, sizeof mouse) ? 1 : 0;
    }
    // The first read is told: wherever the cursor is, it did not move unseen.
    kit->cursorWatch.stale = 1;
    return kit;
}

void closeWindow(Kit* kit) {
    if (!kit) return;
    presenceClose(kit);
    if (kit->cursorWatch.heard) {
        RAWINPUTDEVICE mouse = {GENERIC_DESKTOP_PAGE, MOUSE_USAGE, RIDEV_REMOVE, nullptr};
        RegisterRawInputDevices(&mouse, 1, sizeof mouse);
    }
    ReleaseDC(kit->window, kit->dc);
    DestroyWindow(kit->window);
    if (kit->timer) CloseHandle(kit->timer);
    if (kit->timerPeriodRaised) raiseTimerResolution(0);
    std::free(kit->screen.pixels);
    std::free(kit->shownHash);
    std::free(kit->strip);
    std::free(kit);
}

WindowHandle getWindowHandle(Kit* kit) { return (WindowHandle)kit->window; }

void setWindowTitle(Kit* kit, const char* title) {
    SetWindowTextA(kit->window, title);
    std::strncpy(kit->title, title, sizeof kit->title - 1);
    kit->title[sizeof kit->title - 1] = 0;
}

int kitOwnTitle(Kit* kit, char* buffer, int limit) {
    int length = (int)std::strlen(kit->title);
    if (length > limit - 1) length = limit - 1;
    std::memcpy(buffer, kit->title, (size_t)length);
    buffer[length] = 0;
    return length;
}

Image* screenImage(Kit* kit) { return &kit->screen; }

void lockScreen(Kit* kit) { kit->lockDepth++; }

void unlockScreen(Kit* kit, int firstRow, int lastRow) {
    if (firstRow < 0 && lastRow < 0) {
        firstRow = 0;
        lastRow = kit->height - 1;
    }
    if (firstRow < 0) firstRow = 0;
    if (lastRow > kit->height - 1) lastRow = kit->height - 1;
    if (firstRow <= lastRow) {
        if (kit->dirtyFirst < 0 || firstRow < kit->dirtyFirst) kit->dirtyFirst = firstRow;
        if (lastRow > kit->dirtyLast) kit->dirtyLast = lastRow;
    }
    kit->lockDepth--;
    // Shown when the frame ends (waitUntil), once for the whole frame.
}

void moveWindow(Kit* kit, int x, int y) {
    toDesktopPoint(&kit->desktop.map, &x, &y);
    // The last place given, not the window's rectangle: that is where the
    // program put it, and where it is unless something else moved it since.
    if (x == KEEP_COORDINATE) x = kit->placeX;
    if (y == KEEP_COORDINATE) y = kit->placeY;
    int same = kit->moved && x == kit->placeX && y == kit->placeY;
    if (!same) kit->putBack = 0;
    if (same && kit->displaced) {
        kit->displaced = 0;
        double now = readClock(kit);
        if (kit->putBack && kit->movedX == kit->putBackX && kit->movedY == kit->putBackY &&
            now - kit->putBackTime < INSISTING_S)
            return;
        kit->putBack = 1;
        kit->putBackX = kit->movedX;
        kit->putBackY = kit->movedY;
        kit->putBackTime = now;
    } else if (same) {
        // Every frame asks; a cat standing still should cost nothing. The first
        // move is always made: the window manager may have placed the window.
        return;
    }
    kit->displaced = 0;
    kit->moved = 1;
    kit->placeX = x;
    kit->placeY = y;
    kit->placing = 1;
    // No WM_WINDOWPOSCHANGING: nothing here changes the move, and under Wine
    // its default handling alone costs three requests to the server a frame.
    SetWindowPos(kit->window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    kit->placing = 0;
    presenceWindowMoved(kit);
}

// The frame's cursor: read when getMouse found a read due (or the program
// moved it), then served until it is due again.
static POINT frameCursor(Kit* kit) {
    if (!kit->cursorKnown) {
        POINT cursor = kit->cursor;
        GetCursorPos(&cursor);
        const int moved = cursor.x != kit->cursor.x || cursor.y != kit->cursor.y;
        kit->cursor = cursor;
        kit->cursorKnown = 1;
        cursorWasRead(&kit->cursorWatch, readClock(kit), moved, WARP_POLL_PERIOD, FOLLOW_PERIOD);
    }
    return kit->cursor;
}

void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons) {
    *x = *y = *wheel = *buttons = -1;
    // The first call of a frame: the cursor is read afresh, and whether the
    // window is active taken, for the whole frame. An activation later in the
    // frame counts from the next: the Esc that closes the icon's menu, which
    // makes the window active, is not taken for the Esc test of its frame.
    kit->factsRead = 1;
    kit->foreground = kit->active;
    // While the window is active (its menu, a drag, the keyboard) every frame
    // asks: the user is dealing with the cat itself.
    if (kit->active || cursorReadDue(&kit->cursorWatch, readClock(kit))) kit->cursorKnown = 0;
    POINT cursor = frameCursor(kit);
    // A press counts in the next frame even when its button is up again, or
    // the release was taken from the window (capture lost), before the frame
    // looked: a click is never shorter than a frame for the cat.
    const int buttonsNow = kit->buttons | kit->pressed;
    kit->pressed = 0;
    // A button the window itself was pressed with counts while it is held,
    // active or not: a press on the click spot around a carried cursor comes
    // here before the system has made the window the active one (under Wine
    // the window manager may take its time, or decline).
    if (!kit->foreground && buttonsNow == 0) return;
    const int scale = kit->scale;
    if (cursor.x < kit->placeX || cursor.x >= kit->placeX + kit->width * scale || cursor.y < kit->placeY ||
        cursor.y >= kit->placeY + kit->height * scale)
        return;
    // Inside the window, so never negative: division rounds down.
    *x = (int)(cursor.x - kit->placeX) / scale;
    *y = (int)(cursor.y - kit->placeY) / scale;
    *wheel = kit->wheel;
    *buttons = buttonsNow;
}

int isKeyDown(Kit* kit, int scanCode) {
    if (!kit->factsRead) kit->foreground = kit->active;
    if (!kit->foreground) return 0;
    if (scanCode != kit->keyScanCode || kit->keyVirtual == 0) {
        kit->keyScanCode = scanCode;
        kit->keyVirtual = MapVirtualKeyA((UINT)scanCode, MAPVK_VSC_TO_VK);
    }
    return kit->keyVirtual != 0 && (GetAsyncKeyState((int)kit->keyVirtual) & 0x8000) != 0;
}

void kitCursorPos(Kit* kit, int* x, int* y) {
    POINT cursor = {0, 0};
    if (kit) {
        cursor = frameCursor(kit);
    } else {
        GetCursorPos(&cursor);
    }
    *x = (int)cursor.x;
    *y = (int)cursor.y;
}

void kitSetCursorPos(Kit* kit, int x, int y) {
    if (kit) presenceCursorMoving(kit, x, y);
    SetCursorPos(x, y);
    // The system may keep the cursor inside the screen: ask where it went,
    // knowing it moved.
    if (kit) {
        kit->cursorKnown = 0;
        kit->cursorWatch.stale = 1;
    }
}

WindowList* kitWindowList(Kit* kit) { return &kit->below; }

KitDesktop* kitDesktop(Kit* kit) { return &kit->desktop; }

KitPresence* kitPresence(Kit* kit) { return &kit->presence; }

void kitWindowPlace(Kit* kit, int* x, int* y, int* scale) {
    *x = kit->placeX;
    *y = kit->placeY;
    *scale = kit->scale;
}

void kitSetScale(Kit* kit, int scale) {
    if (scale < 1) scale = 1;
    if (scale == kit->scale) return;
    kit->scale = scale;
    // The same top-left corner; the program's next move puts it where the new
    // map says. The whole picture again, at the new size.
    kit->placing = 1;
    SetWindowPos(kit->window, nullptr, 0, 0, kit->width * scale, kit->height * scale,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    kit->placing = 0;
    drawRows(kit, kit->dc, 0, kit->height - 1);
}

double readClock(Kit* kit) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - kit->clockStart.QuadPart) / (double)kit->clockFrequency.QuadPart;
}

void sleepMs(Kit* kit, int milliseconds) {
    if (milliseconds > 0) waitUntil(kit, readClock(kit) + milliseconds / 1000.0);
}

// One wait for a message the mask lets through, or the clock at `until`;
// what came is handled.
static void waitOnce(Kit* kit, double until, DWORD mask) {
    const double remaining = until - readClock(kit);
    if (remaining <= 0) return;
    DWORD result;
    int timerSet = 0;
    if (kit->timer) {
        // Relative, in 100 ns units, rounded up so the wake is not early.
        LARGE_INTEGER due;
        due.QuadPart = -(LONGLONG)(remaining * 1e7 + 1.0);
        timerSet = SetWaitableTimer(kit->timer, &due, 0, nullptr, nullptr, FALSE) != 0;
    }
    if (timerSet) {
        result = MsgWaitForMultipleObjectsEx(1, &kit->timer, INFINITE, mask, MWMO_INPUTAVAILABLE);
    } else if (kit->timeoutWaits) {
        // Whole milliseconds, rounded up so the wake is not early.
        DWORD milliseconds = (DWORD)(remaining * 1000.0);
        if (milliseconds < remaining * 1000.0) milliseconds++;
        result = MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, mask, MWMO_INPUTAVAILABLE);
    } else {
        result = MsgWaitForMultipleObjectsEx(0, nullptr, 1, mask, MWMO_INPUTAVAILABLE);
    }
    if (result == WAIT_OBJECT_0 + (timerSet ? 1 : 0)) {
        pumpMessages();
    } else if (result == WAIT_FAILED) {
        Sleep(1);
    }
}

// Every message but raw input wakes the frame wait: a moving mouse is heard
// once, when the frame is due.
constexpr DWORD WAKE_BUT_RAW_INPUT = QS_ALLINPUT & ~QS_RAWINPUT;

void waitUntil(Kit* kit, double deadline) {
    // The frame is complete: what it changed is shown now. Compared only here,
    // since a frame first clears the cat and then draws it again, mostly as it was.
    if (kit->dirtyFirst >= 0) present(kit);
    presenceFrameEnds(kit);
    double remaining = deadline - readClock(kit);
    // A frame past its deadline still lets the window paint and hear its
    // input. Otherwise the wait below returns at once for anything waiting.
    const int late = remaining <= 0;
    if (late) pumpMessages();
    int timerSet = 0;
    while (remaining > 0) {
        DWORD result;
        if (kit->timer && !timerSet) {
            // Relative, in 100 ns units, rounded up so the wake is not early.
            LARGE_INTEGER due;
            due.QuadPart = -(LONGLONG)(remaining * 1e7 + 1.0);
            timerSet = SetWaitableTimer(kit->timer, &due, 0, nullptr, nullptr, FALSE) != 0;
        }
        if (timerSet) {
            result = MsgWaitForMultipleObjectsEx(1, &kit->timer, INFINITE, WAKE_BUT_RAW_INPUT, MWMO_INPUTAVAILABLE);
        } else if (kit->timeoutWaits) {
            // Whole milliseconds, rounded up so the wake is not early. A wait
            // that times out leaves Wine's wake mask set for the next one,
            // which then costs a single request to its server.
            DWORD milliseconds = (DWORD)(remaining * 1000.0);
            if (milliseconds < remaining * 1000.0) milliseconds++;
            result = MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, WAKE_BUT_RAW_INPUT, MWMO_INPUTAVAILABLE);
        } else {
            result = MsgWaitForMultipleObjectsEx(0, nullptr, 1, WAKE_BUT_RAW_INPUT, MWMO_INPUTAVAILABLE);
        }
        // A message woke the wait: handle it and wait on for the same timer.
        if (result == WAIT_OBJECT_0 + (timerSet ? 1 : 0)) {
            pumpMessages();
        } else if (result == WAIT_OBJECT_0) {
            timerSet = 0;
        } else if (result == WAIT_FAILED) {
            Sleep(1);
        }
        remaining = deadline - readClock(kit);
    }
    // The raw input of the whole frame at once: it says only that the cursor
    // is to be asked for.
    if (kit->cursorWatch.heard && !late) pumpMessages();
    // The next frame reads whatever came.
    kit->changed = 0;
}

// The looks the wait takes for what no message tells, each when due: the
// cursor (another program's warp), the windows below (their moves) and the
// reasons to keep away (full screen). The windows are listed every tick; the
// other looks ride along with a listing's wake when due before the next one,
// or with any wake when due within a frame period, so the wait wakes for them
// about as often as for the listing alone. Returns 1 when a look found a change.
static int look(Kit* kit, double now, double deadline) {
    const int listingDue = now + FRAME_PERIOD >= kit->nextListing;
    const double soon = now + (listingDue ? TICK_PERIOD : FRAME_PERIOD);
    int found = 0;
    const double cursorAt = cursorPollInWait(&kit->cursorWatch, deadline, FRAME_PERIOD);
    if (cursorAt < deadline && soon >= cursorAt) {
        POINT cursor = kit->cursor;
        GetCursorPos(&cursor);
        const int moved = cursor.x != kit->cursor.x || cursor.y != kit->cursor.y;
        if (moved) {
            // Served to the next frame as its reading.
            kit->cursor = cursor;
            kit->cursorKnown = 1;
            found = 1;
        }
        cursorWasRead(&kit->cursorWatch, now, moved, WARP_POLL_PERIOD, FOLLOW_PERIOD);
    }
    if (listingDue) {
        kit->nextListing = nextLookAfter(kit->nextListing, now, TICK_PERIOD);
        if (kitWindowList(kit)->listed && listWindowsBelow(kit, 1)) found = 1;
    }
    KitPresence* presence = kitPresence(kit);
    if (presence->catRectKnown && soon >= presence->nextLook) {
        const int before = presence->seen;
        // Taken now, a little ahead of its time: the next look is a period
        // on from when this one was due.
        const double due = presence->nextLook;
        presence->nextLook = now;
        awayReasons(kit, &presence->catRect);
        if (due > now) presence->nextLook += due - now;
        if (presence->seen != before) found = 1;
    }
    return found;
}

int waitForInput(Kit* kit, double deadline) {
    if (kit->dirtyFirst >= 0) present(kit);
    presenceFrameEnds(kit);
    for (;;) {
        double now = readClock(kit);
        // Raw input left waiting for a frame period is heard now.
        if (kit->rawQuietUntil > 0 && now >= kit->rawQuietUntil) {
            kit->rawQuietUntil = 0;
            pumpMessages();
        }
        if (now >= deadline) {
            // The frame due now reads whatever came.
            kit->changed = 0;
            return 0;
        }
        if (kit->changed || look(kit, now, deadline)) {
            kit->changed = 0;
            // A moving mouse wakes the program once a frame period, not at
            // every report of its device.
            kit->rawQuietUntil = now + FRAME_PERIOD;
            return 1;
        }
        double until = nextWake(deadline, cursorPollInWait(&kit->cursorWatch, deadline, FRAME_PERIOD), kit->nextListing);
        const KitPresence* presence = kitPresence(kit);
        if (presence->catRectKnown && presence->nextLook < until) until = presence->nextLook;
        if (kit->rawQuietUntil > 0 && kit->rawQuietUntil < until) until = kit->rawQuietUntil;
        waitOnce(kit, until, kit->rawQuietUntil > 0 ? WAKE_BUT_RAW_INPUT : QS_ALLINPUT);
    }
}

// Queued draws are for the tests' backend only.
int takeQueuedDraw(Kit*, double*) { return 0; }

void printLine(Kit* kit, const char* text) {
    (void)kit;
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
    // A program without a console has no other way to be heard.
    MessageBoxA(nullptr, text, "purrlix", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}
