// fuzz_load.cpp - the fast save-file target: any bytes as the save file, read
// by loadState into a program already started, then a few frames driven by the
// bytes past the 24th, then the save written and checked. Thousands of inputs
// a second, where fuzz_save runs a whole start-up and two thousand frames per
// input; the colours reach the cat's sheets only there (rebuilding them is most
// of a start-up's cost).
//
// The input is the file, all of it. Past the 24 bytes the program reads, four
// bytes a frame: the mouse's x and y in the window, its buttons (the low two
// bits, or unreadable when all of the byte's top bits are set), and a step of
// the desktop cursor.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/app.h"
#include "platform/scripted/scripted.h"
#include "store/save.h"
#include "tests/store/temp_dir.h"

namespace {

constexpr int FRAMES = 4;  // one tick and a half: the needs change too
constexpr size_t SCRIPT_AT = SAVE_FILE_BYTES;

App started;  // the program right after start-up, as every input begins
App app;
Kit kitAfterStart;
TempDir folder;
std::string savePath;

void removeFolder() { removeTempDir(folder); }

// The Kit's plain fields as start-up left them; the records are emptied.
void restoreKit() {
    Kit* kit = scriptedKit();
    kit->clock = kitAfterStart.clock;
    kit->randomNext = kit->randomQueue.size();
    kit->cursorX = kitAfterStart.cursorX;
    kit->cursorY = kitAfterStart.cursorY;
    kit->windowX = kitAfterStart.windowX;
    kit->windowY = kitAfterStart.windowY;
    kit->windowMoves.clear();
    kit->cursorMoves.clear();
    kit->soundTimes.clear();
    std::memset(kit->keys, 0, sizeof kit->keys);
    for (const char* s : kit->urlsOpened) std::free((void*)s);
    kit->urlsOpened.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // On a memory file system where there is one: each input's file is written
    // and replaced, and a disk's flushes would be most of the time.
    char pattern[] = "/dev/shm/purrlix-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    folder = made ? TempDir{made} : makeTempDir();
    if (folder.path.empty()) {
        std::fprintf(stderr, "fuzz_load: no temporary folder\n");
        std::abort();
    }
    savePath = folder.path + "/tib.dat";
    std::atexit(removeFolder);

    scriptedReset();
    Kit* kit = scriptedKit();
    std::snprintf(kit->savePath, sizeof kit->savePath, "%s", savePath.c_str());
    std::memset((void*)&started, 0, sizeof started);
    startUp(&started);
    kitAfterStart.clock = kit->clock;
    kitAfterStart.cursorX = kit->cursorX;
    kitAfterStart.cursorY = kit->cursorY;
    kitAfterStart.windowX = kit->windowX;
    kitAfterStart.windowY = kit->windowY;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeBytes(savePath, std::vector<unsigned char>(data, data + size));
    restoreKit();
    // The same sheets, sequences and save location as the started program:
    // only plain values differ between inputs.
    std::memcpy((void*)&app, (const void*)&started, sizeof app);
    loadState(&app, &app.save);

    Kit* kit = scriptedKit();
    const uint8_t* script = size > SCRIPT_AT ? data + SCRIPT_AT : nullptr;
    size_t scriptSize = size > SCRIPT_AT ? size - SCRIPT_AT : 0;
    for (int f = 0; f < FRAMES; f++) {
        uint8_t b[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && scriptSize > 0; i++) b[i] = script[(size_t)(4 * f + i) % scriptSize];
        kit->mouseX = b[0] * 200 / 256;
        kit->mouseY = b[1] * 200 / 256;
        kit->mouseButtons = (b[2] & 0xFC) == 0xFC ? -1 : b[2] & 3;
        if (kit->mouseButtons < 0) kit->mouseX = kit->mouseY = -1;
        kit->cursorX = app.cat.x + (int)(b[3] & 63) - 16;
        kit->cursorY = app.cat.y + (int)(b[3] >> 6) * 16;
        if (!runFrame(&app)) break;
    }

    // The save must hold the state the frames left, and keep the bytes past the 24th.
    saveState(&app, &app.save);
    std::vector<unsigned char> bytes = readBytes(savePath);
    std::vector<unsigned char> want =
        saveBytes(app.appearance.bodyColour, app.appearance.eyeColour, app.appearance.socks, app.cat.stateTicks,
                  app.cat.hunger, app.cat.energy);
    if (size > SAVE_FILE_BYTES) want.insert(want.end(), data + SAVE_FILE_BYTES, data + size);
    if (bytes != want) {
        std::fprintf(stderr, "the save file does not hold the final state and the old tail\n");
        std::abort();
    }
    return 0;
}
