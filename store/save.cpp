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
#include "pet/world.h"
#include "platform/files.h"

namespace {

// The file is little-endian on every host: bytes are put together by hand.
uint32_t fromLittleEndian(const unsigned char* b) {
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

void toLittleEndian(uint32_t v, unsigned char* b) {
    for (int i = 0; i < 4; i++) b[i] = (unsigned char)(v >> (8 * i));
}

int roundedChannel(World* world, double scale) { return (int)std::nearbyint(drawUnit(world) * scale); }

// Seven draws in a fixed order. The eye channels may reach 510 and are joined
// by OR, so a value over 255 spills its ninth bit into the channel above.
void randomAppearance(World* world, Appearance* appearance) {
    uint32_t channels[6];
    for (int i = 0; i < 3; i++) channels[i] = (uint32_t)roundedChannel(world, 255.0);
    for (int i = 3; i < 6; i++) channels[i] = (uint32_t)roundedChannel(world, 510.0);
    appearance->bodyColour = 0xFF000000u | channels[0] << 16 | channels[1] << 8 | channels[2];
    appearance->eyeColour = 0xFF000000u | channels[3] << 16 | channels[4] << 8 | channels[5];
    appearance->socks = (int32_t)std::floor(drawUnit(world) * 2.0);
}

}  // namespace

void loadState(World* world, const SaveLocation* save) {
    unsigned char bytes[SAVE_FILE_BYTES] = {};
    long got = readSaveFile(world->kit, save->readPath, bytes, sizeof bytes);
    if (got == SAVE_MISSING) {
        randomAppearance(world, &world->appearance);
        return;
    }
    // A file that is there but cannot be read leaves the values as they were.
    if (got == SAVE_UNREADABLE) return;

    // A short file reads as zeros past its end; taken as they are: any value
    // a file holds is one the program can live with.
    world->appearance.bodyColour = fromLittleEndian(bytes);
    world->appearance.eyeColour = fromLittleEndian(bytes + 4);
    world->appearance.socks = (int32_t)fromLittleEndian(bytes + 8);
    world->cat.stateTicks = (int32_t)fromLittleEndian(bytes + 12);
    world->cat.hunger = (int32_t)fromLittleEndian(bytes + 16);
    world->cat.energy = (int32_t)fromLittleEndian(bytes + 20);
}

void saveState(const World* world, const SaveLocation* save) {
    uint32_t values[6] = {world->appearance.bodyColour, world->appearance.eyeColour, (uint32_t)world->appearance.socks,
                          (uint32_t)world->cat.stateTicks, (uint32_t)world->cat.hunger, (uint32_t)world->cat.energy};
    unsigned char bytes[SAVE_FILE_BYTES];
    for (int i = 0; i < 6; i++) toLittleEndian(values[i], bytes + 4 * i);
    const char* path = save->writePath;
    if (replaceSaveFile(world->kit, path, bytes, sizeof bytes)) return;
    // A file its owner made read-only keeps its save: nothing was lost.
    if (path && saveFileReadOnly(world->kit, path)) return;
    // The folder refused (a temporary file cannot be made beside the save,
    // however writable the save itself is): the user's own folder takes it.
    char* elsewhere = perUserSavePath(world->kit);
    const int saved = elsewhere && !(path && std::strcmp(elsewhere, path) == 0) &&
                      replaceSaveFile(world->kit, elsewhere, bytes, sizeof bytes);
    std::free(elsewhere);
    if (!saved) tellSaveLost(world->kit, path);
}
