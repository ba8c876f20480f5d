// win32_layout.cpp - the desktop's layout on Windows: the monitors with their
// work areas, the scale, and the notices that say they changed.
//
// The layout is read only at start-up and after a notice (WM_DISPLAYCHANGE, a
// WM_SETTINGCHANGE for the work area, WM_DPICHANGED, which the kit's window
// hears); every frame in between costs one look at the kit's flag.
#include <windows.h>
#include <cstdlib>
#include "platform/desktop.h"
#include "platform/win32/win32.h"
#include "platform/desktop_rules.h"

// GetDpiForMonitor (shcore.dll, Windows 8.1 on) and the kind of dots per inch
// asked for: the effective ones, the user's scaling setting included.
using DpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EFFECTIVE_DPI = 0;  // MDT_EFFECTIVE_DPI

static ScreenRect asScreenRect(const RECT& r) {
    return ScreenRect{(int)r.left, (int)r.top, (int)r.right, (int)r.bottom};
}

static BOOL CALLBACK listMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
    MONITORINFO info;
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    addMonitor((DesktopLayout*)parameter, Monitor{asScreenRect(info.rcMonitor), asScreenRect(info.rcWork)},
               (info.dwFlags & MONITORINFOF_PRIMARY) != 0);
    return TRUE;
}

// The primary monitor's dots per inch. Where shcore is missing (Windows 7 and
// older), no program sees monitors of their own dots per inch, and the screen's
// device context gives the one figure the system has.
int primaryDpi() {
    DpiForMonitorProc dpiForMonitor = (DpiForMonitorProc)systemProc("shcore.dll", "GetDpiForMonitor");
    if (dpiForMonitor) {
        // The primary monitor holds the desktop's (0, 0).
        HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        UINT dpiX = 0, dpiY = 0;
        if (primary && dpiForMonitor(primary, EFFECTIVE_DPI, &dpiX, &dpiY) == S_OK && dpiY > 0) return (int)dpiY;
    }
    HDC screen = GetDC(nullptr);
    if (!screen) return BASE_DPI;
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

void readDesktopLayout(DesktopLayout* out) {
    *out = DesktopLayout{};
    EnumDisplayMonitors(nullptr, nullptr, listMonitor, (LPARAM)out);
    if (out->monitorCount == 0) {
        // No monitor listed: the one screen, less its task bar.
        RECT workArea = {0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
        const ScreenRect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        out->monitorCount = 1;
        out->monitors[0] = Monitor{screen, asScreenRect(workArea)};
    }
    int scale = 0;
    if (readScaleSetting(std::getenv("PURRLIX_SCALE"), &scale) <= 0) scale = scaleForDpi(primaryDpi());
    out->scale = scale;
}

void queryDesktop(Kit* kit, DesktopLayout* out) {
    // A notice that arrives while the layout is read asks again next frame.
    if (kit) kitDesktop(kit)->changed = 0;
    DesktopLayout desktop;
    readDesktopLayout(&desktop);
    const DesktopMap map = desktopMapOf(&desktop);
    toProgramLayout(&map, &desktop, out);
    if (!kit) return;
    kitDesktop(kit)->map = map;
    kitDesktop(kit)->layout = desktop;
    kitSetScale(kit, map.scale);
}

int desktopChanged(Kit* kit) { return kit && kitDesktop(kit)->changed; }
