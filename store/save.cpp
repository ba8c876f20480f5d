// save.cpp - the 24-byte save file: six little-endian 32-bit values, appearance
// first, then the cat's stateTicks, hunger and energy.
//
// A file that cannot be read leaves the values as they were. A save the chosen
// place refuses goes to the per-user folder instead, and when nothing could be
// written the user is told. Where the file lives and how it is replaced belong
// to platform/files.h.
#include "store/save.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "platform/files.h"

namespace {

// The file is little-endian on every host: bytes are put together by hand.
uint32_t fromLittleEndian(const unsigned char* b) {
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

void toLittleEndian(uint32_t v, unsigned char* b) {
    for (int i = 0; i < 4; i++) b[i] = (unsigned char)(v >> (8 * i));
}

int roundedChannel(Kit* kit, double scale) { return (int)std::nearbyint(randomUnit(kit) * scale); }

// Seven draws in a fixed order. The eye channels may reach 510 and are joined
// by OR, so a value over 255 spills its ninth bit into the channel above.
void randomAppearance(Kit* kit, Appearance* appearance) {
    uint32_t channels[6];
    for (int i = 0; i < 3; i++) channels[i] = (uint32_t)roundedChannel(kit, 255.0);
    for (int i = 3; i < 6; i++) channels[i] = (uint32_t)roundedChannel(kit, 510.0);
    appearance->bodyColour = 0xFF000000u | channels[0] << 16 | channels[1] << 8 | channels[2];
    appearance->eyeColour = 0xFF000000u | channels[3] << 16 | channels[4] << 8 | channels[5];
    appearance->socks = (int32_t)std::floor(randomUnit(kit) * 2.0);
}

}  // namespace

void loadState(App* app) {
    unsigned char bytes[SAVE_FILE_BYTES] = {};
    long got = readSaveFile(app->kit, app->save.readPath, bytes, sizeof bytes);
    if (got == SAVE_MISSING) {
        randomAppearance(app->kit, &app->appearance);
        return;
    }
    // A file that is there but cannot be read leaves the values as they were.
    if (got == SAVE_UNREADABLE) return;

    // A short file reads as zeros past its end; taken as they are: any value
    // a file holds is one the program can live with.
    app->appearance.bodyColour = fromLittleEndian(bytes);
    app->appearance.eyeColour = fromLittleEndian(bytes + 4);
    app->appearance.socks = (int32_t)fromLittleEndian(bytes + 8);
    app->cat.stateTicks = (int32_t)fromLittleEndian(bytes + 12);
    app->cat.hunger = (int32_t)fromLittleEndian(bytes + 16);
    app->cat.energy = (int32_t)fromLittleEndian(bytes + 20);
}

void saveState(App* app) {
    uint32_t values[6] = {app->appearance.bodyColour, app->appearance.eyeColour, (uint32_t)app->appearance.socks,
                          (uint32_t)app->cat.stateTicks, (uint32_t)app->cat.hunger, (uint32_t)app->cat.energy};
    unsigned char bytes[SAVE_FILE_BYTES];
    for (int i = 0; i < 6; i++) toLittleEndian(values[i], bytes + 4 * i);
    const char* path = app->save.writePath;
    if (replaceSaveFile(app->kit, path, bytes, sizeof bytes)) return;
    // A file its owner made read-only keeps its save: nothing was lost.
    if (path && saveFileReadOnly(app->kit, path)) return;
    // The folder refused (a temporary file cannot be made beside the save,
    // however writable the save itself is): the user's own folder takes it.
    char* elsewhere = perUserSavePath(app->kit);
    const int saved = elsewhere && !(path && std::strcmp(elsewhere, path) == 0) &&
                      replaceSaveFile(app->kit, elsewhere, bytes, sizeof bytes);
    std::free(elsewhere);
    if (!saved) tellSaveLost(app->kit, path);
}
