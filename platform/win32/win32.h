// win32.h - what the Windows desktop services ask of the kit's own record.
#pragma once
#include <windows.h>
#include "platform/desktop_map.h"
#include "platform/kit.h"
#include "platform/win32/win32_wake.h"

// The cursor as getMouse read it this frame (read afresh when it has not, or
// when kit is null, as before the window opens).
void kitCursorPos(Kit* kit, int* x, int* y);
// Moves the cursor; the next kitCursorPos asks the system where it went.
void kitSetCursorPos(Kit* kit, int x, int y);
// Whether the program runs under Wine (its ntdll says so), whose waits end to
// the millisecond without a system tick to raise. Asked once, at start.
int runsOnWine();
// Raises the system timer resolution to 1 ms (on non-zero) or gives it back,
// for a system without high-resolution waitable timers; 1 when done.
int raiseTimerResolution(int raise);

// The windows below the program's own, top to bottom, as the survey walks them:
// taken when the walk starts, visible ones only (the survey passes over the
// rest), in one listing rather than a question per window. Each keeps the
// styles the listing read (visible, maximised and minimised in one question,
// layered, click-through and topmost in another), and its process and what its
// class says, which a window never changes: asked once, carried over from the
// listing before. What the survey asks of a listed window beyond that (its
// rectangle, title and traits) is asked once a listing and kept with it, so a
// listing the kit's wait made shortly before the frame serves the frame's
// survey without a question more. The system tells of no other window's move
// under Wine (its WinEvent hooks hear nothing of them), so the wait lists the
// windows again every tick and wakes the program when the survey would see a
// difference.
constexpr int WINDOW_LIST_CAPACITY = 256;
constexpr int CLASS_NOT_ASKED = -1;
constexpr int TRAITS_NOT_ASKED = -1;
// The longest title kept with a listing (bytes, the terminator included); the
// survey reads fewer.
constexpr int LISTED_TITLE_BYTES = 16;
struct WindowList {
    ListingEntry entries[WINDOW_LIST_CAPACITY];  // window, styles and the rectangle once asked (desktop px)
    DWORD processIds[WINDOW_LIST_CAPACITY];  // 0: not asked yet
    int classTraits[WINDOW_LIST_CAPACITY];   // CLASS_NOT_ASKED, or classTraitsOf its class
    int traits[WINDOW_LIST_CAPACITY];        // TRAITS_NOT_ASKED, or windowTraits' answer
    int titleLengths[WINDOW_LIST_CAPACITY];  // -1: not asked
    char titles[WINDOW_LIST_CAPACITY][LISTED_TITLE_BYTES];
    int count;
    int complete;    // 0: more windows than fit; past the last, ask the system
    int at;          // where the walk is
    int listed;      // 1: the listing holds the windows below ours (ours was in it)
    double listedAt; // clock time (s) of the listing
    // The listing before's windows, processes and classes, for the next listing.
    ListingEntry known[WINDOW_LIST_CAPACITY];
    DWORD knownProcessIds[WINDOW_LIST_CAPACITY];
    int knownClassTraits[WINDOW_LIST_CAPACITY];
    int knownCount;
};
// Lists the windows below the cat's afresh. With rereadRects, the rectangles
// the survey asked of the listing before are asked again for the same
// windows. Returns 1 when the survey would see a difference (listingsDiffer).
int listWindowsBelow(Kit* kit, int rereadRects);
// The beginning of the title the program gave its own window, as windowTitle
// gives it, without asking the system.
int kitOwnTitle(Kit* kit, char* buffer, int limit);
// The kit's list, kept for the desktop services.
WindowList* kitWindowList(Kit* kit);

// ---- the desktop's layout ----
// What the kit keeps of the desktop for every service that reports or takes a
// coordinate: the map of the latest layout, and whether the desktop has said
// since that its layout changed (a display, work-area or dots-per-inch notice).
struct KitDesktop {
    DesktopMap map;
    int changed;
    DesktopLayout layout;  // the latest layout, in desktop pixels (application bars are told by it)
};
KitDesktop* kitDesktop(Kit* kit);
// The desktop's layout in desktop pixels, with the scale in force (PURRLIX_SCALE
// when it holds a scale, else the primary monitor's). Asks the system each time.
void readDesktopLayout(DesktopLayout* out);
// The primary monitor's dots per inch, asked afresh.
int primaryDpi();
// Shows the window at a new scale: its size, and the frame buffer drawn again.
void kitSetScale(Kit* kit, int scale);

// A procedure of a system library, loading the library on first use; null when
// either is missing. The library stays loaded until exit. The caller casts it
// to the procedure's own type (void (*)() is the type that casts to any).
using AnyProc = void (*)();
AnyProc systemProc(const char* library, const char* name);
