/* wine_floor.c - what Wine charges any program for a window like the walking
 * cat's, and nothing else: a 200 x 200 frameless, colour-keyed, topmost tool
 * window (the styles the Windows kit gives its window) moved 4 px and its
 * bottom 64 rows drawn again, alternating two pictures, once every 30 ms,
 * the frames paced by a message wait with a timeout as the kit paces them.
 * bench/wine_measure.sh cross-builds it and measures its ticks beside the
 * program's while the cat walks: the part of the program's ticks that any
 * program moving and redrawing such a window this often would spend.
 *
 * wine_floor.exe SECONDS [still]: runs SECONDS s (20 unless given), then ends;
 * "still" waits its frames without moving or drawing, the cost of the frame
 * wait alone. */
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#define WIDTH 200
#define HEIGHT 200
#define STRIP 64
#define FRAME_MS 30

static LRESULT CALLBACK floorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

static void pump(void) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

/* Two pictures of a blob on the colour key, a little to the left and to the
 * right, as two steps of a walk differ. */
static unsigned pictures[2][STRIP * WIDTH];

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;
    const int still = argc > 2 && strcmp(argv[2], "still") == 0;
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = floorProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.lpszClassName = "purrlixFloor";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "purrlixFloor", "wine_floor",
                                  WS_POPUP | WS_SYSMENU, 100, 400, WIDTH, HEIGHT, NULL, NULL, windowClass.hInstance,
                                  NULL);
    if (!window) return 1;
    HDC dc = GetDC(window);
    SetLayeredWindowAttributes(window, RGB(255, 0, 255), 0, LWA_COLORKEY);
    ShowWindow(window, SW_SHOWNOACTIVATE);

    for (int p = 0; p < 2; p++)
        for (int y = 0; y < STRIP; y++)
            for (int x = 0; x < WIDTH; x++) {
                const int dx = x - WIDTH / 2 + (p ? 6 : -6), dy = y - STRIP / 2;
                pictures[p][y * WIDTH + x] = dx * dx + 2 * dy * dy < 600 ? 0x303030 : 0xFF00FF;
            }
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -STRIP;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const DWORD start = GetTickCount();
    DWORD due = start;
    int frame = 0, x = 100;
    while (GetTickCount() - start < (DWORD)seconds * 1000) {
        if (!still) {
            x = x + 4 > 1000 ? 100 : x + 4;
            SetWindowPos(window, NULL, x, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
            SetDIBitsToDevice(dc, 0, HEIGHT - STRIP, WIDTH, STRIP, 0, 0, 0, STRIP, pictures[frame & 1], &info,
                              DIB_RGB_COLORS);
        }
        frame++;
        due += FRAME_MS;
        for (;;) {
            const DWORD now = GetTickCount();
            if ((LONG)(due - now) <= 0) break;
            if (MsgWaitForMultipleObjectsEx(0, NULL, due - now, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
                pump();
        }
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return 0;
}
