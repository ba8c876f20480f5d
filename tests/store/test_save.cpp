// The save file through whole-program runs: what start-up reads from files of
// every length, the random look of a first start, what the exit writes, and
// files and folders that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <string>
#include <vector>
#include "tests/store/temp_dir.h"
#include "tests/support/run.h"

namespace {

constexpr int ESC_FRAME = 20;

// What the program held right after start-up, seen from the first frame.
struct Loaded {
    Appearance appearance;
    int32_t stateTicks, hunger, energy;
};

struct SaveRun {
    Loaded loaded;
    int exitCode;
    int frames;
};

App runApp;

void recordAndQuit(Kit* kit, void* user) {
    SaveRun* run = (SaveRun*)user;
    if (kit->frames == 1)
        run->loaded = Loaded{runApp.appearance, runApp.cat.stateTicks, runApp.cat.hunger, runApp.cat.energy};
    kit->keys[QUIT_SCAN_CODE] = kit->frames >= ESC_FRAME;
}

// Runs the program from start-up to its exit by Esc with its save at `path`;
// `draws` go to the front of the random queue (the first one places the cat).
SaveRun runWithSave(const std::string& path, std::initializer_list<double> draws = {}) {
    SaveRun run{};
    scriptedReset();
    Kit* kit = scriptedKit();
    std::snprintf(kit->savePath, sizeof kit->savePath, "%s", path.c_str());
    scriptedQueueRandom(draws);
    kit->onFrame = recordAndQuit;
    kit->onFrameUser = &run;
    std::memset((void*)&runApp, 0, sizeof runApp);
    run.exitCode = runProgram(&runApp);
    run.frames = kit->frames;
    return run;
}

// What the exit must have written for the program's final state.
std::vector<unsigned char> finalStateBytes() {
    return saveBytes(runApp.appearance.bodyColour, runApp.appearance.eyeColour, runApp.appearance.socks,
                     runApp.cat.stateTicks, runApp.cat.hunger, runApp.cat.energy);
}

std::vector<unsigned char> head(std::vector<unsigned char> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

TEST(SaveFile, StartUpReadsFilesOfEveryLengthAndTheExitWritesInPlace) {
    const std::vector<unsigned char> full =
        saveBytes(0xFF112233u, 0xFF445566u, 1, 1234, 4321, 2222);
    const std::vector<unsigned char> tail = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    std::vector<unsigned char> thirty = full;
    thirty.insert(thirty.end(), tail.begin(), tail.end());
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        Loaded loaded;
    } cases[] = {
        {"empty file: all six zero", {}, {{0, 0, 0}, 0, 0, 0}},
        {"7 bytes: the eye colour's missing top byte reads as zero", head(full, 7), {{0xFF112233u, 0x445566u, 0}, 0, 0, 0}},
        {"12 bytes: the look, needs zero", head(full, 12), {{0xFF112233u, 0xFF445566u, 1}, 0, 0, 0}},
        {"20 bytes: energy zero", head(full, 20), {{0xFF112233u, 0xFF445566u, 1}, 1234, 4321, 0}},
        {"24 bytes", full, {{0xFF112233u, 0xFF445566u, 1}, 1234, 4321, 2222}},
        {"30 bytes: the first 24 read", thirty, {{0xFF112233u, 0xFF445566u, 1}, 1234, 4321, 2222}},
        {"huge and negative values taken as they are",
         saveBytes(0x00000001u, 0xFFFFFFFFu, -7, INT32_MAX, 9999, -1234),
         {{0x00000001u, 0xFFFFFFFFu, -7}, INT32_MAX, 9999, -1234}},
        {"the other extremes", saveBytes(0x80000000u, 0, 2, INT32_MIN, -1, INT32_MIN),
         {{0x80000000u, 0, 2}, INT32_MIN, -1, INT32_MIN}},
    };
    for (const Case& c : cases) {
        TempDir dir = makeTempDir();
        ASSERT_FALSE(dir.path.empty());
        std::string path = dir.path + "/tib.dat";
        writeBytes(path, c.file);
        SaveRun run = runWithSave(path);
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.frames, ESC_FRAME) << c.name;
        const Loaded& got = run.loaded;
        EXPECT_EQ(got.appearance.bodyColour, c.loaded.appearance.bodyColour) << c.name;
        EXPECT_EQ(got.appearance.eyeColour, c.loaded.appearance.eyeColour) << c.name;
        EXPECT_EQ(got.appearance.socks, c.loaded.appearance.socks) << c.name;
        EXPECT_EQ(got.stateTicks, c.loaded.stateTicks) << c.name;
        EXPECT_EQ(got.hunger, c.loaded.hunger) << c.name;
        EXPECT_EQ(got.energy, c.loaded.energy) << c.name;

        // Overwritten in place: 24 bytes of the final state, and a longer file keeps its tail.
        std::vector<unsigned char> expected = finalStateBytes();
        if (c.file.size() > 24) expected.insert(expected.end(), c.file.begin() + 24, c.file.end());
        EXPECT_EQ(readBytes(path), expected) << c.name;
        removeTempDir(dir);
    }
}

TEST(SaveFile, AFirstStartDrawsARandomLookAndWritesTheFile) {
    struct Case {
        const char* name;
        std::vector<double> draws;  // the cat's x, then body r g b, eye r g b, socks
        uint32_t body, eye;
        int32_t socks;
    } cases[] = {
        {"halves round to even; eye blue 300 sets green's lowest bit",
         {0.5, 0.2, 0.0, 0.5, 0.0, 0.0, 300.0 / 510.0, 0.7}, 0xFF330080u, 0xFF00012Cu, 1},
        {"eye red 510 spills into the alpha byte, which stays 0xFF",
         {0.5, 0.999999999, 0.001, 0.999, 0.999999999, 0.5, 300.0 / 510.0, 0.49}, 0xFFFF00FFu, 0xFFFEFF2Cu, 0},
    };
    for (const Case& c : cases) {
        TempDir dir = makeTempDir();
        std::string path = dir.path + "/tib.dat";
        scriptedReset();
        SaveRun run{};
        {
            Kit* kit = scriptedKit();
            std::snprintf(kit->savePath, sizeof kit->savePath, "%s", path.c_str());
            for (double d : c.draws) kit->randomQueue.push_back(d);
            kit->onFrame = recordAndQuit;
            kit->onFrameUser = &run;
            std::memset((void*)&runApp, 0, sizeof runApp);
            run.exitCode = runProgram(&runApp);
        }
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.loaded.appearance.bodyColour, c.body) << c.name;
        EXPECT_EQ(run.loaded.appearance.eyeColour, c.eye) << c.name;
        EXPECT_EQ(run.loaded.appearance.socks, c.socks) << c.name;
        EXPECT_EQ(run.loaded.stateTicks, 0);
        EXPECT_EQ(run.loaded.hunger, 0);
        EXPECT_EQ(run.loaded.energy, START_ENERGY);
        EXPECT_EQ(readBytes(path), finalStateBytes()) << c.name << ": a 24-byte file at exit";
        removeTempDir(dir);
    }
}

int seedRun;

TEST(SaveFile, RandomLooksFromTheSeededGeneratorAreOpaqueWithSocksZeroOrOne) {
    // No queued draws: start-up seeds the generator with the system's start seed.
    for (seedRun = 1; seedRun <= 20; seedRun++) {
        App* app = startScripted([](Kit* kit) { kit->startSeed = (uint32_t)seedRun * 0x9E3779B9u; });
        EXPECT_EQ(app->appearance.bodyColour >> 24, 0xFFu);
        EXPECT_EQ(app->appearance.eyeColour >> 24, 0xFFu);
        EXPECT_TRUE(app->appearance.socks == 0 || app->appearance.socks == 1) << app->appearance.socks;
        shutDown(app);
    }
}

// A save that cannot be read or written: the program runs and exits as usual,
// and nothing that was there is touched.
TEST(SaveFile, AnUnusableSavePathLosesOnlyThisRunsState) {
    // The folder of the save is a regular file: nothing can be opened or made.
    {
        TempDir dir = makeTempDir();
        std::string plain = dir.path + "/plain";
        writeBytes(plain, {'k', 'e', 'e', 'p'});
        SaveRun run = runWithSave(plain + "/tib.dat", {0.5, 0.2, 0.0, 0.5, 0.0, 0.0, 0.0, 0.7});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.frames, ESC_FRAME);
        EXPECT_EQ(run.loaded.appearance.bodyColour, 0xFF330080u) << "no file: a random look";
        EXPECT_EQ(readBytes(plain), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
        removeTempDir(dir);
    }
    // The save path is a folder: it opens for reading, but reads and writes fail,
    // so the constructed values stay and the folder keeps what it holds.
    {
        TempDir dir = makeTempDir();
        std::string path = dir.path + "/tib.dat";
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        writeBytes(path + "/inside", {1, 2, 3});
        SaveRun run = runWithSave(path);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.frames, ESC_FRAME);
        EXPECT_EQ(run.loaded.appearance.bodyColour, 0u);
        EXPECT_EQ(run.loaded.appearance.socks, 0);
        EXPECT_EQ(run.loaded.energy, START_ENERGY);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(readBytes(path + "/inside"), (std::vector<unsigned char>{1, 2, 3}));
        removeTempDir(dir);
    }
}

// True when this process can open for writing what the permission bits forbid
// (root, or a file system that ignores the bits).
bool permissionsIgnored(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    std::fclose(f);
    return true;
}

TEST(SaveFile, AReadOnlyFileIsReadAndLeftAsItWas) {
    TempDir dir = makeTempDir();
    std::string path = dir.path + "/tib.dat";
    std::vector<unsigned char> bytes = saveBytes(0xFF102030u, 0xFF405060u, 1, 10, 4500, 1500);
    writeBytes(path, bytes);
    chmod(path.c_str(), 0444);
    if (permissionsIgnored(path)) {
        removeTempDir(dir);
        GTEST_SKIP() << "running as root (or on a file system without permissions): a file with mode 0444 "
                        "can still be written here, so a read-only save cannot be made";
    }
    SaveRun run = runWithSave(path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.loaded.appearance.bodyColour, 0xFF102030u) << "still read";
    EXPECT_EQ(run.loaded.hunger, 4500);
    EXPECT_EQ(readBytes(path), bytes);
    removeTempDir(dir);
}

TEST(SaveFile, AReadOnlyFolderGetsNoFileAndTheProgramStillEnds) {
    TempDir dir = makeTempDir();
    writeBytes(dir.path + "/other", {9, 9});
    chmod(dir.path.c_str(), 0555);
    std::string probe = dir.path + "/probe";
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (f) {
        std::fclose(f);
        removeTempDir(dir);
        GTEST_SKIP() << "running as root (or on a file system without permissions): a folder with mode 0555 "
                        "still takes new files here, so a read-only folder cannot be made";
    }
    std::string path = dir.path + "/tib.dat";
    SaveRun run = runWithSave(path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.frames, ESC_FRAME);
    EXPECT_TRUE(readBytes(path).empty()) << "no save could be made";
    EXPECT_EQ(readBytes(dir.path + "/other"), (std::vector<unsigned char>{9, 9}));
    removeTempDir(dir);
}

}  // namespace
