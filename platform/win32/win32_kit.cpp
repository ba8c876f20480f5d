// win32_kit.cpp - the window half of the kit on Windows.
//
// The window lives on a thread of the kit's own: it is created there, its
// messages are pumped there and the frame buffer is shown from there, so the
// program's frame wait never stalls the window and a busy frame never leaves it
// unpainted. The two threads share the Kit record under one critical section.
//
// The frame buffer is RGB565, but it is shown through a 32-bit copy widened
// exactly as getPixel widens (0xF81F -> 0xFF00FF). Shown through a 565 bitmap,
// the mask could reach the screen as (248, 0, 248) and miss the colour key,
// leaving a magenta square around the cat.
#include <windows.h>
#include <mmsystem.h>
#include <cstdlib>
#include <cstring>
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/win32/win32_ending.h"

// Main thread to window thread: rows of the frame buffer changed.
constexpr UINT MSG_PRESENT = WM_APP + 1;
// Main thread to window thread: destroy the window and end the thread.
constexpr UINT MSG_CLOSE = WM_APP + 2;
// The window thread's second try at rows it found locked.
constexpr UINT_PTR PRESENT_RETRY_TIMER = 1;
constexpr const char* WINDOW_CLASS = "purrlixWindow";

struct Kit {
    HWND window;
    HANDLE thread;
    HANDLE ready;  // set by the window thread once the window exists (or failed)
    int width, height;
    int windowX, windowY;  // last place asked of moveWindow
    int moved;             // 1 once moveWindow has placed the window

    // ---- shared, under lock ----
    CRITICAL_SECTION lock;
    int lockDepth;                 // main thread only; the section itself nests
    int dirtyFirst, dirtyLast;     // rows changed since the last present; -1: none
    int presentPosted;             // 1 while a MSG_PRESENT is on its way

    Image screen;                  // the frame buffer, RGB565
    uint32_t* shown;               // window thread only: 0x00RRGGBB copy being painted
    BITMAPINFO shownInfo;

    volatile LONG wheel;           // wheel notches, added up by the window thread

    LARGE_INTEGER clockFrequency, clockStart;
    RandomState random;
};

// Widens the changed rows into the copy that WM_PAINT shows and asks for them
// to be painted. Runs on the window thread.
static void takeDirtyRows(Kit* kit) {
    // Never wait for the lock here: the program may hold it across a call that
    // sends this thread a message (ShellExecuteA may broadcast DDE), and both
    // threads would then wait for ever. Try again shortly instead.
    if (!TryEnterCriticalSection(&kit->lock)) {
        SetTimer(kit->window, PRESENT_RETRY_TIMER, USER_TIMER_MINIMUM, nullptr);
        return;
    }
    int first = kit->dirtyFirst, last = kit->dirtyLast;
    kit->dirtyFirst = kit->dirtyLast = -1;
    kit->presentPosted = 0;
    // Most frames redraw the cat exactly as it was: paint only rows that really
    // differ, since every paint of a colour-keyed window costs the system a new
    // window shape.
    int changedFirst = -1, changedLast = -1;
    for (int y = first; first >= 0 && y <= last; y++) {
        const uint16_t* from = kit->screen.pixels + (size_t)y * (size_t)kit->screen.pitch;
        uint32_t* to = kit->shown + (size_t)y * (size_t)kit->width;
        int changed = 0;
        for (int x = 0; x < kit->width; x++) {
            uint32_t colour = (uint32_t)widenRgb565(from[x]);
            if (to[x] != colour) {
                to[x] = colour;
                changed = 1;
            }
        }
        if (changed) {
            if (changedFirst < 0) changedFirst = y;
            changedLast = y;
        }
    }
    LeaveCriticalSection(&kit->lock);
    if (changedFirst < 0) return;
    RECT rows = {0, changedFirst, kit->width, changedLast + 1};
    InvalidateRect(kit->window, &rows, FALSE);
}

static void paint(Kit* kit) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(kit->window, &ps);
    SetDIBitsToDevice(dc, 0, 0, (DWORD)kit->width, (DWORD)kit->height, 0, 0, 0, (UINT)kit->height, kit->shown,
                      &kit->shownInfo, DIB_RGB_COLORS);
    EndPaint(kit->window, &ps);
}

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Kit* kit = (Kit*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
        break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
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
    case WM_MOUSEWHEEL:
        if (kit) InterlockedExchangeAdd(&kit->wheel, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case MSG_PRESENT:
        if (kit) takeDirtyRows(kit);
        return 0;
    case WM_TIMER:
        if (kit && wParam == PRESENT_RETRY_TIMER) {
            KillTimer(window, PRESENT_RETRY_TIMER);
            takeDirtyRows(kit);
            return 0;
        }
        break;
    case MSG_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static DWORD WINAPI windowThread(LPVOID parameter) {
    Kit* kit = (Kit*)parameter;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassExA(&windowClass);

    // Popup: no frame. Tool window: no task-bar button. Layered with a colour key:
    // magenta pixels are neither drawn nor hit by the mouse.
    kit->window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WINDOW_CLASS, "purrlix",
                                  WS_POPUP, kit->windowX, kit->windowY, kit->width, kit->height, nullptr, nullptr,
                                  instance, kit);
    if (kit->window) {
        SetLayeredWindowAttributes(kit->window, RGB(255, 0, 255), 0, LWA_COLORKEY);
        ShowWindow(kit->window, SW_SHOW);
        UpdateWindow(kit->window);
    }
    SetEvent(kit->ready);
    if (!kit->window) return 1;

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

Kit* openWindow(int width, int height, int bpp, int flags) {
    // Always 16 bits, frameless, keyed and on top: the window has no other form.
    (void)bpp;
    (void)flags;
    if (width <= 0 || height <= 0) ExitProcess(1);
    size_t pixelCount = (size_t)width * (size_t)height;
    Kit* kit = (Kit*)std::calloc(1, sizeof(Kit));
    uint16_t* pixels = (uint16_t*)std::calloc(pixelCount, sizeof(uint16_t));
    uint32_t* shown = (uint32_t*)std::malloc(pixelCount * sizeof(uint32_t));
    if (!kit || !pixels || !shown) ExitProcess(1);

    // 1 ms sleeps for the whole run: the frame wait sleeps in 1 ms steps, and at
    // the default 15.6 ms tick frames would come 0.047 s apart instead of 0.03 s.
    timeBeginPeriod(1);
    QueryPerformanceFrequency(&kit->clockFrequency);
    QueryPerformanceCounter(&kit->clockStart);
    randomSeedState(&kit->random, 1);

    kit->width = width;
    kit->height = height;
    kit->screen.width = width;
    kit->screen.height = height;
    kit->screen.pitch = width;
    kit->screen.pixels = pixels;
    kit->screen.screen = kit;
    kit->shown = shown;
    // Until the program's first frame arrives, the window shows nothing at all.
    for (size_t i = 0; i < pixelCount; i++) shown[i] = 0x00FF00FF;
    kit->dirtyFirst = kit->dirtyLast = -1;
    BITMAPINFOHEADER* header = &kit->shownInfo.bmiHeader;
    header->biSize = sizeof *header;
    header->biWidth = width;
    header->biHeight = -height;  // top-down rows, as the frame buffer
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    InitializeCriticalSection(&kit->lock);

    // The first simulation frame moves the window to the cat; until then it
    // waits at the top of the work area, where the cat starts.
    RECT workArea = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    kit->windowX = workArea.left + (workArea.right - workArea.left - width) / 2;
    kit->windowY = workArea.top;

    kit->ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    kit->thread = CreateThread(nullptr, 0, windowThread, kit, 0, nullptr);
    if (!kit->ready || !kit->thread) ExitProcess(1);
    WaitForSingleObject(kit->ready, INFINITE);
    if (!kit->window) ExitProcess(1);
    return kit;
}

void closeWindow(Kit* kit) {
    if (!kit) return;
    win32SaveDone();
    PostMessageA(kit->window, MSG_CLOSE, 0, 0);
    WaitForSingleObject(kit->thread, INFINITE);
    CloseHandle(kit->thread);
    CloseHandle(kit->ready);
    DeleteCriticalSection(&kit->lock);
    timeEndPeriod(1);
    std::free(kit->screen.pixels);
    std::free(kit->shown);
    std::free(kit);
}

WindowHandle getWindowHandle(Kit* kit) { return (WindowHandle)kit->window; }

void setWindowTitle(Kit* kit, const char* title) { SetWindowTextA(kit->window, title); }

Image* screenImage(Kit* kit) { return &kit->screen; }

void lockScreen(Kit* kit) {
    EnterCriticalSection(&kit->lock);
    kit->lockDepth++;
}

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
    // One present for a whole update, and at most one message waiting at a time.
    if (kit->lockDepth == 0 && kit->dirtyFirst >= 0 && !kit->presentPosted) {
        kit->presentPosted = 1;
        PostMessageA(kit->window, MSG_PRESENT, 0, 0);
    }
    LeaveCriticalSection(&kit->lock);
}

void moveWindow(Kit* kit, int x, int y) {
    // The last place asked, not GetWindowRect: an asynchronous move may still be
    // on its way when the next one keeps a coordinate.
    if (x == KEEP_COORDINATE) x = kit->windowX;
    if (y == KEEP_COORDINATE) y = kit->windowY;
    // Every frame asks; a cat standing still should cost nothing. The first
    // move is always made: the window manager may have placed the window itself.
    if (kit->moved && x == kit->windowX && y == kit->windowY) return;
    kit->moved = 1;
    kit->windowX = x;
    kit->windowY = y;
    SetWindowPos(kit->window, nullptr, kit->windowX, kit->windowY, 0, 0,
                 SWP_ASYNCWINDOWPOS | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static int isForeground(Kit* kit) { return GetForegroundWindow() == kit->window; }

static int buttonDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

void getMouse(Kit* kit, int* x, int* y, int* wheel, int* buttons) {
    *x = *y = *wheel = *buttons = -1;
    POINT cursor = {0, 0};
    RECT rect = {0, 0, 0, 0};
    if (!isForeground(kit) || !GetCursorPos(&cursor) || !GetWindowRect(kit->window, &rect)) return;
    if (cursor.x < rect.left || cursor.x >= rect.right || cursor.y < rect.top || cursor.y >= rect.bottom) return;
    *x = (int)(cursor.x - rect.left);
    *y = (int)(cursor.y - rect.top);
    *wheel = (int)kit->wheel;
    // GetAsyncKeyState reads the physical buttons: with the buttons swapped for a
    // left hand, the logical left button is the physical right one.
    int swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    int left = buttonDown(swapped ? VK_RBUTTON : VK_LBUTTON);
    int right = buttonDown(swapped ? VK_LBUTTON : VK_RBUTTON);
    int middle = buttonDown(VK_MBUTTON);
    *buttons = left | right << 1 | middle << 2;
}

int isKeyDown(Kit* kit, int scanCode) {
    if (!isForeground(kit)) return 0;
    UINT virtualKey = MapVirtualKeyA((UINT)scanCode, MAPVK_VSC_TO_VK);
    return virtualKey != 0 && buttonDown((int)virtualKey);
}

double readClock(Kit* kit) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - kit->clockStart.QuadPart) / (double)kit->clockFrequency.QuadPart;
}

void sleepMs(Kit* kit, int milliseconds) {
    (void)kit;
    if (milliseconds > 0) Sleep((DWORD)milliseconds);
}

void waitUntil(Kit* kit, double deadline) {
    while (readClock(kit) < deadline) Sleep(1);
}

void seedRandom(Kit* kit, uint32_t seed) { randomSeedState(&kit->random, seed); }

double randomUnit(Kit* kit) { return randomNextUnit(&kit->random); }

void printLine(Kit* kit, const char* text) {
    (void)kit;
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
    // A program without a console has no other way to be heard.
    MessageBoxA(nullptr, text, "purrlix", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}
