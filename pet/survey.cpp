// survey.cpp - see survey.h.
#include "pet/survey.h"
#include <cstring>
#include "app/app.h"

namespace {

const char OWN_TITLE[] = "purrlix";
const char COPY_MARK[] = "purrl";

}  // namespace

void surveyWindows(App* app) {
    Kit* kit = app->kit;
    int count = 0;
    WindowHandle window = app->ownWindow;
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

        if (processId != app->ownProcessId && visible != 0 && std::strcmp(title, OWN_TITLE) != 0) {
            // A maximised window hides everything behind it.
            if (isWindowMaximised(kit, window)) break;
            ScreenRect rect{};
            windowRect(kit, window, &rect);
            app->surfaces[count] = SurfaceRect{rect.left, rect.right, rect.top};
            count++;
            if (count > MAX_SURFACE_INDEX) break;
        }
        window = nextWindowBelow(kit, window);
    }
    app->surfaceCount = count;
}
