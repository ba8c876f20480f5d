/* fullscreen_win.c - a Windows program that goes full screen as a game or a
 * video player does: a borderless window the size of the primary screen,
 * brought to the foreground. It ends after the seconds given as its argument
 * (10 without one), or on Esc while it has the keyboard.
 *
 * With "titled" as its second argument it is instead a maximised window with
 * a title bar, which covers the work area and is no full-screen program.
 *
 * Cross-built by the Wine end-to-end tests:
 *   x86_64-w64-mingw32-gcc -O2 -mwindows -o fullscreen_win.exe fullscreen_win.c */
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#define LIFETIME_TIMER 1

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)show;
    int seconds = atoi(commandLine);
    if (seconds <= 0) seconds = 10;
    int titled = strstr(commandLine, "titled") != NULL;

    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    /* Dark grey, so a screenshot tells it from the white desktop. */
    windowClass.hbrBackground = (HBRUSH)GetStockObject(DKGRAY_BRUSH);
    windowClass.lpszClassName = "fullscreenTest";
    RegisterClassA(&windowClass);

    HWND window;
    if (titled) {
        window = CreateWindowExA(0, "fullscreenTest", "maximised test window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 400, 300, NULL, NULL, instance, NULL);
        ShowWindow(window, SW_SHOWMAXIMIZED);
    } else {
        window = CreateWindowExA(0, "fullscreenTest", "full-screen test window", WS_POPUP, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL, instance,
                                 NULL);
        ShowWindow(window, SW_SHOW);
    }
    if (!window) return 1;
    SetForegroundWindow(window);
    SetTimer(window, LIFETIME_TIMER, (UINT)seconds * 1000u, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
