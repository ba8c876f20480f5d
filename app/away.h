// away.h - good manners: the cat's window out of sight while a full-screen
// program has the cat's monitor or nobody is looking, the notification area's
// commands, and the click spot around a carried cursor.
//
// runFrame calls these once a frame, in the order below; each reads and writes
// the World of the running loop. None draws a random number, moves the cat or
// reads the clock unless the cat goes away, comes back or is called: while
// nothing keeps it out of sight, every frame runs as it would without them.
#pragma once
struct Kit;
struct World;

// Every notification-area command since the last frame, oldest first. "Call
// the cat" calls it (callCat); the ticks of "Quiet" and "Leave the cursor
// alone" set quiet and gentle; returns 1 once "Quit" comes, and the loop then
// ends as the menu's QUIT ends it (shut-down saves). Also while away.
int followTrayCommands(World* world);
// The cat, called from the notification area: it falls from the top of the
// monitor under the cursor with its middle above the cursor, its window shown
// even while a full-screen program has that monitor, until the reasons to keep
// away change. A carried cursor, a drag and an open menu end as on going away.
void callCat(World* world);
// Asks awayReasons about the cat's place (a window-sized rectangle around its
// middle) and hides or shows the window when they change. Going away, a carried cursor is let go, a drag ends as a drop (as
// a release without moving) and an open menu or panel closes as a click
// elsewhere closes it. Returns 1 while the window is hidden: the frame then
// rests (restFrame) and runs no mode, so no tick comes and the needs stand still.
int keepAway(World* world);
// The hidden frame: waits until AWAY_PERIOD after the last frame's end and
// moves the tick clock on by the time waited, so that coming back owes no tick.
void restFrame(World* world);
// When a frame due at `due` starts, after its wait: at `due`, on the ideal
// schedule, unless the clock is past it by more than FRAME_LATE_LIMIT; then
// at the clock, and the schedule goes on from there.
double frameStart(Kit* kit, double due);
// After the frame's mode: while a simulation frame holds the cursor at the
// mouth, the click spot is there (window pixels); otherwise there is none.
// setClickSpot is called only when the spot changes.
void followClickSpot(World* world, int simulated);
