// constants.h - what the platform layer shares with the program above it: the
// frame period its waits align to, the quit key, the window's title, the mask
// colour, the image layout, the resource ids and the save file's name. The
// program's other limits are in app/config.h, which includes this file.
#pragma once
#include <cstdint>

// ---- main loop timing ----
constexpr double FRAME_PERIOD = 0.03;   // s: the shortest gap between two frames' waits
// The frame wait (waitUntil) ends where sleeps of 1 ms each would end.
// The cursor moved by another program (a warp), which no event reports, is
// found by a read this often where moves are otherwise heard (on X11: a warp
// over a window that takes the pointer's motion itself).
constexpr double WARP_POLL_PERIOD = 0.5;  // s
constexpr int QUIT_SCAN_CODE = 1;       // Esc

// ---- window ----
constexpr const char* WINDOW_TITLE = "purrlix";

// ---- colours ----
constexpr uint32_t MASK_COLOUR = 0xFFFF00FF;     // magenta: transparent and click-through
constexpr uint16_t MASK_COLOUR_565 = 0xF81F;     // the same, as stored in an image

// ---- images and resources (ids of the executable's resources) ----
constexpr int CAT_ART_RESOURCE = 100;
constexpr int MEOW_RESOURCE = 101;
constexpr int FOOD_ART_RESOURCE = 102;
constexpr int IMAGE_HEADER_BYTES = 32;  // bytes before the first row of an image resource
constexpr int IMAGE_HEADER_TYPE = 7;

// ---- save file ----
constexpr const char* SAVE_FILE_NAME = "tib.dat";  // in the folder platform/files.h chooses

// ---- the page WEBSITE opens when the build names no web site ----
constexpr int PAGE_PATH_CAPACITY = 4096;                 // bytes: the longest Linux path
constexpr int WEBSITE_ADDRESS_CAPACITY = 3 * 4096 + 16;  // bytes: each path byte percent-encoded, and the scheme
