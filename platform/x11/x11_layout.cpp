// x11_layout.cpp - the desktop's layout on X11 as the rest of this backend
// reports it so far: one monitor, the size of the work area, at scale 1. The
// backend's other services still report desktop coordinates unmapped, so the
// work area is given from (0, 0), as the program has always taken it; panels,
// monitors, scale and change notices come with the backend's own layout code.
#include "platform/desktop.h"

void queryDesktop(Kit* kit, DesktopLayout* out) {
    ScreenRect workArea{};
    queryWorkArea(kit, &workArea);
    const ScreenRect area{0, 0, workArea.right - workArea.left, workArea.bottom - workArea.top};
    *out = DesktopLayout{};
    out->monitorCount = 1;
    out->monitors[0] = Monitor{area, area};
    out->scale = 1;
}

int desktopChanged(Kit* kit) {
    (void)kit;
    return 0;
}
