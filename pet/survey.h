// survey.h - which desktop windows the cat may stand on.
#pragma once
struct App;

// Walks the desktop's stacking order down from app->ownWindow and rewrites
// app->surfaces from index 0 with the left, right and top edge of every visible
// window of another process that is not another copy of this program (a title
// whose first six characters begin with 'p' and hold "purrl"), front-most first.
// A maximised such window (not recorded) hides the windows behind it on its own
// monitor, the one holding its centre; the walk stops once every monitor is so
// hidden, after the 101st record, or at the bottom of the order; sets
// app->surfaceCount and the window of each record in app->surfaceWindows. Entries past the count
// keep stale values. Up to six desktop calls per window, no allocation.
void surveyWindows(App* app);
