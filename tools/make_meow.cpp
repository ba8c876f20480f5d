// make_meow - writes the cat's meow as a WAV file.
//
// Usage: make_meow [output path]   (default: assets/meow.wav)
// The bytes come from makeMeowWav, the same function the tests use to check that
// the committed file is up to date; after changing the synthesiser, run this
// from the project root and commit the new assets/meow.wav.
#include <cstdio>

#include "tools/meow_synth.h"

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "assets/meow.wav";
    static uint8_t file[MEOW_FILE_BYTES];
    makeMeowWav(file);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "make_meow: cannot open %s for writing\n", path);
        return 1;
    }
    size_t written = std::fwrite(file, 1, sizeof file, out);
    int closed = std::fclose(out);
    if (written != sizeof file || closed != 0) {
        std::fprintf(stderr, "make_meow: could not write all %d bytes to %s\n", MEOW_FILE_BYTES, path);
        return 1;
    }
    std::printf("make_meow: wrote %s (%d bytes)\n", path, MEOW_FILE_BYTES);
    return 0;
}
