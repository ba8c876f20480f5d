// config.h - every limit and constant of purrlix in one place, each with its unit.
//
// Positions are desktop or window pixels, velocities pixels per simulation frame,
// times seconds, colours 0xAARRGGBB unless a name says RGB565.
#pragma once
#include <cstdint>
#include "platform/constants.h"

// What the platform layer needs as well (the frame period, the quit key, the
// window's title, the mask colour, the image header, the resources, the save
// file's name) lives in platform/constants.h, included above.

// ---- main loop timing ----
constexpr double TICK_PERIOD = 0.075;   // s: a tick runs once the clock is strictly past this since the last
// While the cat keeps out of sight (a full-screen program, a locked screen) the
// loop only asks whether that still holds, this often instead of every frame.
constexpr double AWAY_PERIOD = 0.25;    // s
// Between inputs the loop runs the coming frames ahead on a copy and sleeps
// through those that change nothing shown or heard; it looks this far at most,
// so a cat asleep for minutes still wakes the program now and then.
constexpr double LOOK_AHEAD_LIMIT = 3.0;  // s
// A frame starts at its time on the ideal schedule (a frame period after the
// one before) however late it runs, unless it is later than this: then the
// schedule starts again from the clock, and the frames missed are not made up.
constexpr double FRAME_LATE_LIMIT = 0.010;  // s

// ---- window ----
constexpr int WINDOW_WIDTH = 200;       // px
constexpr int WINDOW_HEIGHT = 200;      // px
constexpr int WINDOW_BPP = 16;          // bits per pixel of the frame buffer (RGB565)
constexpr int NO_SWITCH = 4;            // window flags of openWindow
constexpr int NO_FRAME = 8;
constexpr int SHAPED_WINDOW = 16;
constexpr int ALWAYS_ON_TOP = 32;
constexpr int WINDOW_FLAGS = NO_SWITCH | NO_FRAME | SHAPED_WINDOW | ALWAYS_ON_TOP;  // 60

// ---- colours ----
constexpr uint32_t BLACK = 0xFF000000;

// ---- other windows ----
// A window the mouse passes through whose constant alpha is at most this shows
// next to nothing of its own (a transparent overlay): it is no ground.
constexpr int SEE_THROUGH_ALPHA = 16;   // of 255

// ---- actors and sheets ----
constexpr int SEQUENCE_COUNT = 15;      // animation sequences of the cat
constexpr int CAT_CELL = 64;            // px: cell of a cat sheet (32 px artwork at 2x)
constexpr int CAT_SHEET_WIDTH = 256;    // px: 4 cells
constexpr int CAT_SHEET_HEIGHT = 512;   // px: 8 cells
constexpr int FOOD_CELL = 32;           // px: cell of the food sheet
constexpr int FOOD_SHEET_SIZE = 128;    // px: 4 x 4 cells
constexpr int START_ENERGY = 3000;      // energy of a new cat
constexpr int CAT_ART_WIDTH = 128;      // px of the cat artwork resource
constexpr int CAT_ART_HEIGHT = 256;
constexpr int FOOD_ART_SIZE = 64;       // px of the food artwork resource (square)
constexpr int FOOD_EMPTY_STAGE = 4;     // eaten stage at which the bowl is no longer drawn

// ---- motion (px, px per frame) ----
constexpr int FOOT_OFFSET = 48;         // standing line = surface top - 48
constexpr int PROBE_OFFSET = 32;        // column x + 32 decides which windows are underfoot
constexpr int MIDDLE_OFFSET = 32;       // the cat's middle is (x + 32, y + 32): the cursor is measured from it,
                                        // and the monitor under it is the cat's
constexpr double GRAVITY = 2.0;         // added to vy per airborne frame while vy < MAX_FALL_SPEED
constexpr double MAX_FALL_SPEED = 25.0; // limit of vy and vx in the free-fall step
constexpr double AIR_DRAG = 0.989;      // vx factor per airborne frame
constexpr double EDGE_BOUNCE = -0.3;    // vx factor when a side clamp acts
constexpr double TOP_RESET_VY = 1.0;    // vy after the top clamp (y becomes 1)
constexpr double JUMP_VX = 8.0;         // |vx| of a jump at a ledge
constexpr double JUMP_VY = -10.0;       // vy of a jump at a ledge
constexpr double LEDGE_CHANCE = 0.75;   // per frame in which the ground ahead differs
constexpr double THROW_FACTOR = 0.7;    // cursor movement of the last frame x this
constexpr int THROW_LIFT = 16;          // px subtracted from y at release
constexpr int DRAG_HOLD_X = 34;         // while dragged x = cursorX - 34
constexpr int DRAG_HOLD_Y = 16;         //               y = cursorY - 16
constexpr int WALK_SPEED = 2;           // px per frame
constexpr int RUN_SPEED = 4;            // px per frame
constexpr int RUN_ENERGY = 600;         // energy above which the cat runs
// A cat standing on a window moves with it between two surveys, unless the window
// went down farther than this (it falls then) ...
constexpr int RIDE_MAX_DROP = 24;       // px per survey
// ... or up or sideways farther than this: it was moved away, not carried.
constexpr int RIDE_MAX_SHIFT = 200;     // px per survey

// ---- needs and behaviour (ticks, chances per test) ----
constexpr int STATE_TICKS_MAX = 5000;   // stateTicks is held here
constexpr int HUNGER_MAX = 5000;
constexpr int ENERGY_MAX = 3000;        // a sleeping cat wakes at this
constexpr int HUNGRY = 4000;            // FEED works from here; play needs less, the hungry meow more
constexpr int EAT_HUNGER_STEP = 10;     // hunger eaten per eating frame
constexpr int EAT_ENERGY_STEP = 5;      // energy gained per eating frame
constexpr double SWAT_CHANCE = 0.06;
constexpr double STALK_CHANCE = 0.05;
constexpr double MEOW_CHANCE = 0.01;
constexpr double HUNGRY_MEOW_CHANCE = 0.02;
constexpr double POUNCE_CHANCE = 0.05;
constexpr double LET_GO_CHANCE = 0.1;   // per grounded tick while carrying the cursor
// A cursor freed by a click is not caught again for this long: the click also
// picks the cat up, and the dropped cat would land on it at once.
constexpr double FREED_CURSOR_CALM = 3.0;  // s

// ---- play with the cursor (px from the cat's middle; squared distances in px^2; ticks) ----
constexpr int PLAY_SETTLE_TICKS = 1;    // a standing cat bats only after this many ticks in its state
constexpr int SWAT_UP_REACH2 = 1100;    // batting upwards: d^2 below this ...
constexpr int SWAT_UP_SPREAD = 8;       // ... and |dx| at most this
constexpr int SWAT_SIDE_REACH2 = 1000;  // batting sideways: d^2 below this ...
constexpr int SWAT_SIDE_SPREAD = 32;    // ... and |dy| at most this
constexpr int SWAT_NUDGE_SPREAD = 32;   // while batting, the cursor is nudged while |dx| (up) or |dy| (sideways) is at most this
constexpr int SWAT_TICKS = 3;           // a swat lasts until stateTicks reaches this
constexpr int STALK_SETTLE_TICKS = 4;   // stalking starts after this many ticks in the state ...
constexpr int STALK_NEAR2 = 1000;       // ... with d^2 from this ...
constexpr int STALK_FAR2 = 9000;        // ... up to below this
constexpr int STALK_ABORT_TICKS = 20;   // a crouch is given up before this many ticks when the cursor leaves:
constexpr int STALK_LEAVE_UP = 64;      // px above the cat's top, or
constexpr int STALK_LEAVE_LEFT = 64;    // px left of its left edge, or
constexpr int STALK_LEAVE_RIGHT = 128;  // px right of its left edge
constexpr int POUNCE_SETTLE_TICKS = 5;  // the pounce is tried from this many ticks of crouching
constexpr double POUNCE_MIN_RISE = -3.0;   // px per frame: the pounce's vy is at most this ...
constexpr double POUNCE_MAX_RISE = -15.0;  // ... and at least this
constexpr double POUNCE_MAX_VX = 10.0;     // px per frame either way
constexpr int CATCH_INSET = 8;          // px: a cursor inside the cell less this on every side is caught
constexpr int MOUTH_LEFT = 16;          // px: a carried cursor sits this far right of the cell's left edge ...
constexpr int MOUTH_TURNED = 30;        // ... this much further facing right ...
constexpr int MOUTH_DROP = 36;          // ... and this far below the cell's top,
constexpr int MOUTH_BOB = 2;            // px: raised (and, facing right, drawn in) by this on odd frames
constexpr int MEOW_IDLE_TICKS = 50;     // an idle cat far from the cursor meows by chance from here

// ---- states' lengths (ticks) ----
constexpr int WALK_ON_TICKS = 6;        // a walk goes on this long after the last step that set it
constexpr int STAND_TICKS = 15;         // an idle cat stands until here, then sits
constexpr int MEOW_TICKS = 6;           // a meow ends once stateTicks is past this
constexpr int WAKE_TICKS = 16;          // the waking picture shows this long
constexpr int EAT_DONE_TICKS = 50;      // a fed cat stops eating once stateTicks is past this

// ---- survey ----
constexpr int MAX_SURFACE_INDEX = 100;  // surfaces has indices 0..100
constexpr int SURFACE_CAPACITY = MAX_SURFACE_INDEX + 1;
constexpr int TITLE_LIMIT = 7;          // GetWindowTextA limit: at most 6 characters

// ---- menu ----
constexpr int MENU_ITEMS = 5;
constexpr int LAST_MENU_ITEM = 4;
constexpr int MENU_PANEL_WIDTH = 100;   // px
constexpr int MENU_ROW_HEIGHT = 10;     // px
constexpr int MENU_WEBSITE_ITEM = 0;
constexpr int MENU_FEED_ITEM = 1;
constexpr int MENU_SLEEP_ITEM = 2;
constexpr int MENU_SETTINGS_ITEM = 3;
constexpr int MENU_QUIT_ITEM = 4;
constexpr uint32_t MENU_OUTLINE = 0xFF000000;
constexpr uint32_t MENU_FACE = 0xFF808080;
constexpr uint32_t MENU_LIGHT = 0xFFFFFFFF;
constexpr uint32_t MENU_LABEL = 0xFF000000;
constexpr uint32_t MENU_GREYED = 0xFF606060;
constexpr int MENU_PANEL_PADDING = 18; // px: panel height = last item x row height + this
constexpr int MENU_BOTTOM_GAP = 64;     // px: rows kept free below the panel for the cat's cell
constexpr int MENU_MIN_LEFT = 8;        // px: the panel's left edge is never left of this
constexpr int MENU_BAND_TOP = 4;        // px: an item hovers for row top + 4 < mouseY < row top + 12
constexpr int MENU_BAND_BOTTOM = 12;    // px
constexpr int MENU_BAR_INSET = 4;       // px: hover bar from panel left + 4 ...
constexpr int MENU_BAR_TRIM = 9;        // px: ... to panel left + 4 + (panel width - 9)
constexpr int MENU_BAR_TOP = 3;         // px: hover bar rows row top + 3 ..
constexpr int MENU_BAR_BOTTOM = 11;     //     .. row top + 11
constexpr int MENU_LABEL_DROP = 4;      // px: label top below its row top
constexpr int FOOD_KINDS = 3;           // rows of the food sheet FEED chooses from
// WEBSITE opens the build's web address (app/build_info.h) or, without one, the
// page installed with the program as a file:// address; either goes to the
// desktop as one argument, never to a shell.
// The capacities of the page's path and address are in platform/constants.h.

// ---- settings panel ----
constexpr double START_LIGHTNESS = 0.5;
constexpr int FIELD_LEFT = 4;           // px
constexpr int FIELD_HUE_SPAN = 170;     // px; hue = i / 170
constexpr int FIELD_SAT_SPAN = 48;      // px; saturation = j / 48
constexpr int FIELD_STEP = 4;           // px per square
constexpr int BODY_FIELD_TOP = 14;
constexpr int EYE_FIELD_TOP = 80;
constexpr int SOCKS_ROW_TOP = 146;
constexpr int STRIP_LEFT = 175;
constexpr int STRIP_RIGHT = 191;
constexpr int SETTINGS_PANEL_RIGHT = 198;  // px: panel frame (0, 0) to (198, 152), both inclusive
constexpr int SETTINGS_PANEL_BOTTOM = 152; // px
constexpr int SETTINGS_LABEL_GAP = 10;     // px: a section's label sits this far above its top
constexpr int SOCKS_ROW_LEFT = 4;          // px: the socks row answers for 4 <= mouseX < 100 ...
constexpr int SOCKS_ROW_RIGHT = 100;       // px
constexpr int SOCKS_HIT_TOP = 134;         // px: ... and 134 <= mouseY <= 147
constexpr int SOCKS_HIT_BOTTOM = 147;      // px: one row lower than the highlight reaches
constexpr uint32_t SOCKS_HIGHLIGHT = 0xFFFFFFFF;  // filled (3, 134) to (100, 146) under the mouse
constexpr uint32_t SOCKS_WHITE = 0xFFF5F5F5;
constexpr uint32_t SOCKS_SHADE = 0xFFC0C0C0;

// ---- save file ----
constexpr int SAVE_FILE_BYTES = 24;
