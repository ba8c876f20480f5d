// run.h - helpers for tests that run the whole program on the scripted backend.
#pragma once
#include <cstring>
#include "app/app.h"
#include "platform/scripted/scripted.h"

// A fresh scripted desktop and a zeroed App, started up. The App is static
// storage owned by the helper: one program per test at a time.
inline App* startScripted(void (*prepare)(Kit*) = nullptr) {
    static App app;
    scriptedReset();
    if (prepare) prepare(scriptedKit());
    std::memset((void*)&app, 0, sizeof app);
    startUp(&app);
    return &app;
}

// Runs frames until the loop ends or `frames` have passed; returns frames run.
inline int runFrames(App* app, int frames) {
    for (int i = 0; i < frames; i++)
        if (!runFrame(app)) return i + 1;
    return frames;
}

inline uint16_t screenPixel(App* app, int x, int y) {
    Image* s = screenImage(app->kit);
    return s->pixels[y * s->pitch + x];
}
