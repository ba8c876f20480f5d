/* ground_win.c - a Windows program that opens one of the windows a user does
 * not stand a cat on, or one the cat must look past, and keeps it open for the
 * seconds given (60 without them) or until it is ended. None takes the focus.
 *
 *   ground_win minimised X Y W H [SECONDS]
 *       a plain titled window at that place, minimised at once
 *   ground_win overlay alpha|pixels [SECONDS]
 *       a borderless window over the whole screen that the mouse passes
 *       through (layered and transparent), not kept above the others, as the
 *       overlays of games and screen recorders are: "alpha" gives it a
 *       constant alpha of 0, "pixels" draws it with UpdateLayeredWindow from a
 *       picture whose every pixel is clear
 *   ground_win topmost X Y W H [SECONDS]
 *       a small plain window kept above the others, put just below purrlix's
 *       window in the stacking order
 *   ground_win top TITLE
 *       prints the top of the window rectangle (GetWindowRect) of the window
 *       titled so, and ends; nothing and exit code 1 without one
 *
 * Cross-built by the Wine end-to-end tests:
 *   x86_64-w64-mingw32-gcc -O2 -o ground_win.exe ground_win.c -lgdi32
 * (a console program, so that what it prints reaches the script) */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#define LIFETIME_TIMER 1

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

/* A fully clear 32-bit picture of the window's size, given to the window as
 * its per-pixel alpha contents. */
static void showClearPixels(HWND window, int width, int height) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!picture) return;
    memset(bits, 0, (size_t)width * (size_t)height * 4);
    HGDIOBJ before = SelectObject(memory, picture);
    POINT origin = {0, 0};
    SIZE size = {width, height};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, &origin, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(memory, before);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)show;
    char mode[16] = "", kind[16] = "";
    int x = 0, y = 0, width = 0, height = 0, seconds = 0;
    sscanf(commandLine, "%15s", mode);
    if (strcmp(mode, "top") == 0) {
        /* The title as the command line has it: in quotes when it has blanks. */
        char title[128] = "";
        const char* from = commandLine + 3;
        while (*from == ' ') from++;
        if (*from == '"') sscanf(from + 1, "%127[^\"]", title);
        else sscanf(from, "%127[^\n]", title);
        RECT rect;
        HWND found = FindWindowA(NULL, title);
        if (!found || !GetWindowRect(found, &rect)) return 1;
        printf("%ld\n", (long)rect.top);
        fflush(stdout);
        return 0;
    }
    if (strcmp(mode, "overlay") == 0) {
        sscanf(commandLine, "%*s %15s %d", kind, &seconds);
    } else if (sscanf(commandLine, "%*s %d %d %d %d %d", &x, &y, &width, &height, &seconds) < 4) {
        return 2;
    }
    if (seconds <= 0) seconds = 60;

    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    /* Dark grey, so a screenshot tells it from the white desktop. */
    windowClass.hbrBackground = (HBRUSH)GetStockObject(DKGRAY_BRUSH);
    windowClass.lpszClassName = "groundTest";
    RegisterClassA(&windowClass);

    HWND window = NULL;
    if (strcmp(mode, "minimised") == 0) {
        window = CreateWindowExA(0, "groundTest", "ground test minimised", WS_OVERLAPPEDWINDOW, x, y, width, height,
                                 NULL, NULL, instance, NULL);
        if (!window) return 1;
        ShowWindow(window, SW_SHOWMINNOACTIVE);
    } else if (strcmp(mode, "overlay") == 0) {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "groundTest",
                                 "ground test overlay", WS_POPUP, 0, 0, screenWidth, screenHeight, NULL, NULL,
                                 instance, NULL);
        if (!window) return 1;
        if (strcmp(kind, "pixels") == 0)
            showClearPixels(window, screenWidth, screenHeight);
        else
            SetLayeredWindowAttributes(window, 0, 0, LWA_ALPHA);
        ShowWindow(window, SW_SHOWNOACTIVATE);
    } else if (strcmp(mode, "topmost") == 0) {
        window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, "groundTest", "ground test topmost", WS_POPUP, x, y,
                                 width, height, NULL, NULL, instance, NULL);
        if (!window) return 1;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        /* Below the cat's window, which is topmost too: the cat looks past it. */
        HWND cat = FindWindowA(NULL, "purrlix");
        if (cat) SetWindowPos(window, cat, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        return 2;
    }
    SetTimer(window, LIFETIME_TIMER, (UINT)seconds * 1000u, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
