// app.h - the main loop's record and its procedures.
//
// The App is the cat's world (pet/world.h) with what only the loop keeps: the
// save's place and the copy the coming frames are computed on. main() owns it
// (or a test, which may build one directly); nothing is kept in globals.
//
//   startUp       opens the window and builds the cat, in the fixed start-up order
//   runFrame      one pass of the loop: mouse, the notification area's commands,
//                 keeping away (app/away.h), menu opening, one mode, frame wait,
//                 click latch, Esc or the system's request to end; returns 0 when
//                 the loop must end
//   runFrameAhead the same pass, then the coming frames are run on a copy with
//                 the inputs held, and the loop sleeps until the first of them
//                 changes what a user sees or hears, or an input comes sooner;
//                 what is shown is the same, frame for frame, as runFrame's
//   shutDown      the save, then the images and lists are released
//   runProgram    startUp, runFrameAhead until the end, shutDown; returns the
//                 exit code (always 0)
//
// Should the display be lost, the backend runs the save the start-up left it
// and ends the process itself.
#pragma once
#include "pet/world.h"
#include "platform/files.h"

struct App : World {
    SaveLocation save;  // chosen at start-up, released at shut-down
    World ahead;        // the coming frames, computed on a copy with kit null
};

void startUp(App* app);
int runFrame(App* app);
int runFrameAhead(App* app);
void shutDown(App* app);
int runProgram(App* app);
