// survey.h - which desktop windows the cat may stand on.
#pragma once
struct World;

// Only what a user sees as a window is ground: a window with any of the
// desktop's trait bits (platform/desktop.h) is not. A panel or dock (the work
// area already keeps the cat off it), a window out of sight (minimised, hidden,
// on another workspace, cloaked) and a see-through overlay neither carry the
// cat nor hide anything behind them, not even when maximised. Pure.
int isGroundWindow(int traits);

// Walks the desktop's stacking order down from world->ownWindow and rewrites
// world->surfaces from index 0 with the left, right, top and bottom edge of every
// visible ground window (isGroundWindow) of another process that is not another
// copy of this program (a title whose first six characters begin with 'p' and
// hold "purrl"), front-most first. Such a window, maximised (not recorded),
// hides the windows behind it on its own monitor, the one holding its centre;
// the walk stops once every monitor is so hidden, after the 101st record, or at
// the bottom of the order; sets world->surfaceCount and the window of each record
// in world->surfaceWindows. Entries past the count keep stale values. Up to seven
// desktop calls per window, no allocation.
void surveyWindows(World* world);

// The live frame's reading of the same windows, at its start, into
// world->seen: an input that frames computed after it hold as it was.
void readWindowList(World* world);
// The tick's survey: world->seen becomes the surfaces (and their windows).
void takeSurveyedWindows(World* world);
