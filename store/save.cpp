// save.cpp - the 24-byte save file: six little-endian 32-bit values, appearance
// first, then the cat's stateTicks, hunger and energy.
//
// Nothing here checks or reports a failure: a file that cannot be read leaves
// the values as they were, one that cannot be written is left as it was.
#include "store/save.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "app/app.h"

namespace {

// The file is little-endian on every host: bytes are put together by hand.
uint32_t fromLittleEndian(const unsigned char* b) {
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

void toLittleEndian(uint32_t v, unsigned char* b) {
    for (int i = 0; i < 4; i++) b[i] = (unsigned char)(v >> (8 * i));
}

// One read of `count` 4-byte values from where the last one stopped. Meeting
// the end of the file gives zeros for the rest; a failed read changes nothing.
void readValues(FILE* file, uint32_t* out, int count) {
    unsigned char bytes[SAVE_FILE_BYTES] = {};
    size_t size = (size_t)count * 4;
    std::fread(bytes, 1, size, file);
    if (std::ferror(file)) return;
    for (int i = 0; i < count; i++) out[i] = fromLittleEndian(bytes + 4 * i);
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
    FILE* probe = std::fopen(app->savePath, "r");
    if (!probe) {
        randomAppearance(app->kit, &app->appearance);
        return;
    }
    std::fclose(probe);

    FILE* file = std::fopen(app->savePath, "r+b");
    if (!file) file = std::fopen(app->savePath, "rb");
    if (!file) return;

    uint32_t appearance[3] = {app->appearance.bodyColour, app->appearance.eyeColour, (uint32_t)app->appearance.socks};
    uint32_t stateTicks = (uint32_t)app->cat.stateTicks;
    uint32_t hunger = (uint32_t)app->cat.hunger;
    uint32_t energy = (uint32_t)app->cat.energy;
    readValues(file, appearance, 3);
    readValues(file, &stateTicks, 1);
    readValues(file, &hunger, 1);
    readValues(file, &energy, 1);
    std::fclose(file);

    // Taken as they are: any value a file holds is one the program can live with.
    app->appearance.bodyColour = appearance[0];
    app->appearance.eyeColour = appearance[1];
    app->appearance.socks = (int32_t)appearance[2];
    app->cat.stateTicks = (int32_t)stateTicks;
    app->cat.hunger = (int32_t)hunger;
    app->cat.energy = (int32_t)energy;
}

void saveState(App* app) {
    // r+b keeps whatever a longer file holds past the 24 bytes; w+b only makes a
    // missing file; rb on a file that cannot be written makes the writes no-ops.
    FILE* file = std::fopen(app->savePath, "r+b");
    if (!file) file = std::fopen(app->savePath, "w+b");
    if (!file) file = std::fopen(app->savePath, "rb");
    if (!file) return;

    uint32_t values[6] = {app->appearance.bodyColour, app->appearance.eyeColour, (uint32_t)app->appearance.socks,
                          (uint32_t)app->cat.stateTicks, (uint32_t)app->cat.hunger, (uint32_t)app->cat.energy};
    unsigned char bytes[SAVE_FILE_BYTES];
    for (int i = 0; i < 6; i++) toLittleEndian(values[i], bytes + 4 * i);
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
}
