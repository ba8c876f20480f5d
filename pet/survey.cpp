// survey.cpp - see survey.h.
#include "pet/survey.h"
#include <cstring>
#include "pet/world.h"
#include "pet/monitors.h"

namespace {

const char OWN_TITLE[] = "purrlix";
const char COPY_MARK[] = "purrl";

}  // namespace

int isGroundWindow(int traits) { return traits == 0 ? 1 : 0; }

// The walk of surveyWindows, into the records given.
static void surveyInto(World* world, SurfaceRect* surfaces, WindowHandle* windows, int* surfaceCount) {
    Kit* kit = world->kit;
    int count = 0;
    DesktopLayout single;
    const DesktopLayout& desktop = *layoutOf(world, &single);
    // Monitors on which a maximised window hides the rest.
    const unsigned everyMonitor = (1u << desktop.monitorCount) - 1u;
    unsigned hidden = 0;
    WindowHandle window = world->ownWindow;
    while (window != 0) {
        uint32_t processId = windowProcessId(kit, window);
        // Eight characters and a terminator, cleared for each window; the limit
        // of 7 keeps at most six characters of the title.
        char title[9] = {};
        windowTitle(kit, window, title, TITLE_LIMIT);
        // A six-character excerpt can never equal the seven-character title, so
        // another copy is recognised by its excerpt and the buffer marked.
        if (title[0] == COPY_MARK[0] && std::strstr(title, COPY_MARK)) std::memcpy(title, OWN_TITLE, sizeof OWN_TITLE);
        int visible = isWindowVisible(kit, window);

        // What kind of window it is, asked last and only of windows that pass
        // the tests above: a plain desktop pays one question more a window.
        if (processId != world->ownProcessId && visible != 0 && std::strcmp(title, OWN_TITLE) != 0 &&
            isGroundWindow(windowTraits(kit, window))) {
            const int maximised = isWindowMaximised(kit, window);
            ScreenRect rect{};
            // A window is on the monitor that holds its centre.
            if (desktop.monitorCount > 1 || !maximised) windowRect(kit, window, &rect);
            const unsigned monitor =
                1u << monitorNear(&desktop, ((int64_t)rect.left + rect.right) / 2, ((int64_t)rect.top + rect.bottom) / 2);
            if (maximised) {
                // A maximised window hides everything behind it on its own monitor.
                hidden |= monitor;
                if (hidden == everyMonitor) break;
            } else if (!(hidden & monitor)) {
                surfaces[count] = SurfaceRect{rect.left, rect.right, rect.top, rect.bottom};
                windows[count] = window;
                count++;
                if (count > MAX_SURFACE_INDEX) break;
            }
        }
        window = nextWindowBelow(kit, window);
    }
    *surfaceCount = count;
}

void surveyWindows(World* world) { surveyInto(world, world->surfaces, world->surfaceWindows, &world->surfaceCount); }

void readWindowList(World* world) { surveyInto(world, world->seen.surfaces, world->seen.windows, &world->seen.count); }

void takeSurveyedWindows(World* world) {
    const int count = world->seen.count;
    for (int i = 0; i < count; i++) {
        world->surfaces[i] = world->seen.surfaces[i];
        world->surfaceWindows[i] = world->seen.windows[i];
    }
    world->surfaceCount = count;
}
