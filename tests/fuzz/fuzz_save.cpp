// fuzz_save.cpp - any bytes as the save file, then the whole program on the
// scripted desktop: a cursor path, dragging, FEED, SLEEP and the settings
// preview, and the exit's save.
//
// The input is the file, all of it. Past the 24 bytes the program reads:
//   byte 24   flags: bit 0 makes the cat hungry enough for FEED before the menu
//             is used, bit 1 starts with no file at all (the random look), bit 2
//             puts a desktop window under the cat's path
//   byte 25.. the script: cursor targets, presses and picks, read in a loop
// so the same input always runs the same frames.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/app.h"
#include "platform/scripted/scripted.h"
#include "tests/store/temp_dir.h"

namespace {

constexpr size_t FLAGS_AT = SAVE_FILE_BYTES;
constexpr size_t SCRIPT_AT = SAVE_FILE_BYTES + 1;
constexpr int FLAG_HUNGRY = 1, FLAG_NO_FILE = 2, FLAG_WINDOW = 4;

// Frames of each simulation stretch; about 2,100 in all with the menu frames,
// so an input runs in a few tens of milliseconds under the sanitizers.
constexpr int WALK_FRAMES = 500, MEAL_FRAMES = 600, SLEEP_FRAMES = 550, LAST_FRAMES = 400;
constexpr int SEGMENT_FRAMES = 24;  // frames per cursor target

// Menu rows with the 200 x 200 window: item i is hovered at y = 86 + 10 i.
constexpr int MENU_X = 100, AWAY_X = 100, AWAY_Y = 170;
int itemY(int item) { return 78 + MENU_ROW_HEIGHT * item + 8; }

struct Script {
    const uint8_t* bytes;
    size_t size;
    size_t next;
};

// The script's bytes in a loop; none at all reads as zeros.
uint8_t nextByte(Script* s) {
    if (s->size == 0) return 0;
    uint8_t b = s->bytes[s->next];
    s->next = (s->next + 1) % s->size;
    return b;
}

struct Run {
    App app;
    Script script;
    int cursorTargetX, cursorTargetY;
    int frame;    // frames run so far
    int ended;    // the loop asked to end
};

Run run;
TempDir folder;
std::string savePath;

// One frame with the user's mouse where the harness puts it.
void frameWith(int x, int y, int buttons) {
    if (run.ended) return;
    Kit* kit = scriptedKit();
    kit->mouseX = x;
    kit->mouseY = y;
    kit->mouseButtons = buttons;
    run.frame++;
    if (!runFrame(&run.app)) run.ended = 1;
}

// Simulation frames with the desktop cursor gliding to targets from the
// script; now and then the user takes the cat and lets go somewhere else.
void simulate(int frames) {
    Kit* kit = scriptedKit();
    for (int f = 0; f < frames && !run.ended; f++) {
        if (f % SEGMENT_FRAMES == 0) {
            run.cursorTargetX = nextByte(&run.script) * 5 - 8;
            run.cursorTargetY = nextByte(&run.script) * 3 + 20;
        }
        int step = 1 + (int)(nextByte(&run.script) & 15);
        int dx = run.cursorTargetX - kit->cursorX, dy = run.cursorTargetY - kit->cursorY;
        kit->cursorX += dx > step ? step : dx < -step ? -step : dx;
        kit->cursorY += dy > step ? step : dy < -step ? -step : dy;

        uint8_t press = nextByte(&run.script);
        if (press < 12) {
            // A drag: press on (or near) the cat's cell, hold for a while, let go.
            int x = run.app.windowOffsetX + (int)(press * 3) - 2;
            int y = run.app.windowOffsetY + (int)(nextByte(&run.script) & 31);
            int hold = 1 + (nextByte(&run.script) & 31);
            for (int h = 0; h < hold && f < frames && !run.ended; h++, f++) {
                kit->cursorX += (int)(nextByte(&run.script) & 15) - 7;
                kit->cursorY += (int)(nextByte(&run.script) & 15) - 7;
                frameWith(x, y, 1);
            }
            frameWith(x, y, 0);
        } else {
            // The pointer is elsewhere: the mouse reads as unreadable.
            frameWith(-1, -1, -1);
        }
    }
}

// Right press away from the items, let go, then the item: the way a user opens
// the menu and picks. A menu left open (FEED for a cat not hungry) is closed.
void chooseMenuItem(int item) {
    if (run.ended || run.app.menuMode != 0) return;
    frameWith(AWAY_X, AWAY_Y, 2);
    frameWith(AWAY_X, AWAY_Y, 0);
    frameWith(MENU_X, itemY(item), 1);
    frameWith(MENU_X, itemY(item), 0);
    if (run.app.menuMode == 1) {
        frameWith(AWAY_X, AWAY_Y, 2);
        frameWith(AWAY_X, AWAY_Y, 0);
    }
}

// Opens the panel, picks a body colour, a lightness and an eye colour where the
// script says, maybe flips the socks, and closes it with a right press.
void useSettings() {
    chooseMenuItem(MENU_SETTINGS_ITEM);
    if (run.ended || run.app.menuMode != 2) return;
    for (int pick = 0; pick < 4; pick++) {
        uint8_t a = nextByte(&run.script), b = nextByte(&run.script);
        int x, y;
        switch (pick) {
        case 0: x = FIELD_LEFT + a % FIELD_HUE_SPAN; y = BODY_FIELD_TOP + b % (FIELD_SAT_SPAN + FIELD_STEP); break;
        case 1: x = STRIP_LEFT + a % (STRIP_RIGHT - STRIP_LEFT + 1); y = EYE_FIELD_TOP + b % (FIELD_SAT_SPAN + FIELD_STEP); break;
        case 2: x = FIELD_LEFT + a % FIELD_HUE_SPAN; y = EYE_FIELD_TOP + b % (FIELD_SAT_SPAN + FIELD_STEP); break;
        default: x = (a & 1) ? SOCKS_ROW_LEFT + b % (SOCKS_ROW_RIGHT - SOCKS_ROW_LEFT) : a % 200; y = (a & 1) ? SOCKS_HIT_TOP + 4 : b % 200; break;
        }
        frameWith(x, y, 1);
        frameWith(x, y, 0);
    }
    frameWith(AWAY_X, AWAY_Y, 2);
    frameWith(AWAY_X, AWAY_Y, 0);
}

void removeFolder() { removeTempDir(folder); }

// What the exit wrote must be the program's final state, whatever it loaded.
void checkSaved() {
    std::vector<unsigned char> bytes = readBytes(savePath);
    std::vector<unsigned char> want =
        saveBytes(run.app.appearance.bodyColour, run.app.appearance.eyeColour, run.app.appearance.socks,
                  run.app.cat.stateTicks, run.app.cat.hunger, run.app.cat.energy);
    if (bytes.size() < want.size() || std::memcmp(bytes.data(), want.data(), want.size()) != 0) {
        std::fprintf(stderr, "the save file does not hold the final state\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeTempDir();
    if (folder.path.empty()) {
        std::fprintf(stderr, "fuzz_save: no temporary folder\n");
        std::abort();
    }
    savePath = folder.path + "/tib.dat";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t flags = size > FLAGS_AT ? data[FLAGS_AT] : 0;
    if (flags & FLAG_NO_FILE)
        unlink(savePath.c_str());
    else
        writeBytes(savePath, std::vector<unsigned char>(data, data + size));

    scriptedReset();
    Kit* kit = scriptedKit();
    std::snprintf(kit->savePath, sizeof kit->savePath, "%s", savePath.c_str());
    std::memset((void*)&run.app, 0, sizeof run.app);
    run.script = Script{size > SCRIPT_AT ? data + SCRIPT_AT : nullptr, size > SCRIPT_AT ? size - SCRIPT_AT : 0, 0};
    run.cursorTargetX = run.cursorTargetY = 0;
    run.frame = 0;
    run.ended = 0;
    if (flags & FLAG_WINDOW) {
        int left = nextByte(&run.script) * 4, top = 100 + nextByte(&run.script) * 2;
        int width = 20 + nextByte(&run.script) * 3;
        scriptedAddWindow(77, "fuzz", 1, 0, left, top, left + width, top + 120);
    }

    startUp(&run.app);
    simulate(WALK_FRAMES);
    if ((flags & FLAG_HUNGRY) && run.app.cat.hunger < HUNGRY) run.app.cat.hunger = HUNGRY;
    chooseMenuItem(MENU_FEED_ITEM);
    simulate(MEAL_FRAMES);
    chooseMenuItem(MENU_SLEEP_ITEM);
    simulate(SLEEP_FRAMES);
    useSettings();
    simulate(LAST_FRAMES);
    shutDown(&run.app);
    checkSaved();
    return 0;
}
