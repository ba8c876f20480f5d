// frame_cost.cpp - a driver for counting what one simulation frame costs in
// instructions, under `valgrind --tool=callgrind`, which counts the same on a
// busy machine as on an idle one.
//
//   purrlix_frame_cost FRAMES
//
// Starts the program on the scripted desktop, lets the cat fall and land
// (WARM_UP frames), then runs FRAMES simulation frames, each with its
// composition, while the cursor sweeps to and fro along the floor so that the
// cat keeps walking after it. The cost of one frame is the difference between
// a run with FRAMES frames and a run with 0, over FRAMES. Prints how much the
// window moved, so that a reader can see the cat really walked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "pet/simulation.h"
#include "pet/survey.h"
#include "platform/scripted/scripted.h"

// Frames for the fall from the top of the screen and the landing.
constexpr int WARM_UP = 150;
// The cursor's sweep along the floor: px per frame and its two ends.
constexpr int SWEEP_STEP = 12;
constexpr int SWEEP_LEFT = 100;
constexpr int SWEEP_RIGHT = 1180;
constexpr int SWEEP_Y = 760;

static App app;

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames < 0) frames = 0;
    scriptedReset();
    Kit* kit = scriptedKit();
    // Two windows to stand on or pass, as on a desktop.
    scriptedAddWindow(77, "Notes", 1, 0, 200, 500, 700, 780);
    scriptedAddWindow(78, "Term", 1, 0, 650, 420, 1100, 780);
    // Room made for the records at once, so that keeping them adds no allocation.
    kit->windowMoves.reserve(RECORD_LIMIT);
    kit->cursorMoves.reserve(RECORD_LIMIT);
    kit->soundTimes.reserve(RECORD_LIMIT);
    std::memset((void*)&app, 0, sizeof app);
    startUp(&app);

    int cursorX = SWEEP_LEFT, step = SWEEP_STEP;
    size_t movesBefore = 0;
    long travelled = 0;
    for (int i = 0; i < WARM_UP + frames; i++) {
        if (i == WARM_UP) movesBefore = kit->windowMoves.size();
        kit->cursorX = cursorX;
        kit->cursorY = SWEEP_Y;
        cursorX += step;
        if (cursorX >= SWEEP_RIGHT || cursorX <= SWEEP_LEFT) step = -step;
        kit->clock += FRAME_PERIOD;
        app.lastFrameTime = kit->clock;
        // The frame reads the windows at its start, as the loop's live frames do.
        readWindowList(&app);
        simulationFrame(&app);
    }
    if (frames == 0) movesBefore = kit->windowMoves.size();
    size_t moves = kit->windowMoves.size();
    for (size_t i = movesBefore + 1; i < moves; i++) {
        int dx = kit->windowMoves[i].x - kit->windowMoves[i - 1].x;
        travelled += dx < 0 ? -dx : dx;
    }
    std::printf("frames %d, window moves %zu, horizontal travel %ld px\n", frames, moves - movesBefore, travelled);
    shutDown(&app);
    return 0;
}
