// The save at every ending and in every place: the system's request to end,
// the display lost under the program, a temporary file left by a save that was
// cut short, the folder chosen for a program that cannot write its own, and
// paths longer than any fixed buffer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/posix/posix_files.h"
#include "tests/store/temp_dir.h"
#include "tests/support/run.h"

namespace {

App endApp;

struct EndScript {
    int endAtFrame;  // the frame at whose end the system asks the program to end
    int openMenuAt;  // 0: never; else a right press then
    int chooseSettings;
    uint32_t bodyColour;  // set by the test at the frame before the end, as a colour pick would
};

void endOnRequest(Kit* kit, void* user) {
    const EndScript* s = (const EndScript*)user;
    kit->mouseX = 100;
    kit->mouseY = 170;
    kit->mouseButtons = 0;
    if (s->openMenuAt && kit->frames == s->openMenuAt) kit->mouseButtons = 2;
    if (s->chooseSettings && kit->frames == s->openMenuAt + 2) {
        kit->mouseY = 78 + 10 * MENU_SETTINGS_ITEM + 8;
        kit->mouseButtons = 1;
    }
    if (kit->frames == s->endAtFrame) {
        endApp.appearance.bodyColour = s->bodyColour;
        kit->endRequest = 1;
    }
}

std::vector<unsigned char> stateBytes(const App* app) {
    return saveBytes(app->appearance.bodyColour, app->appearance.eyeColour, app->appearance.socks,
                     app->cat.stateTicks, app->cat.hunger, app->cat.energy);
}

TEST(SaveEndings, TheSystemsRequestEndsTheLoopAtTheFramesEndAndTheStateIsSaved) {
    struct Case {
        const char* name;
        EndScript script;
        int menuMode;  // where the program was when asked
    } cases[] = {
        {"in the simulation", {40, 0, 0, 0xFF102030u}, 0},
        {"with the menu open", {40, 10, 0, 0xFF405060u}, 1},
        {"with the settings panel open", {40, 10, 1, 0xFF708090u}, 2},
    };
    for (const Case& c : cases) {
        TempDir dir = makeTempDir();
        std::string path = dir.path + "/tib.dat";
        // A save from an earlier run, with bytes of a later version past the 24th.
        std::vector<unsigned char> old = saveBytes(0xFF000001u, 0xFF000002u, 0, 5, 6, 7);
        old.insert(old.end(), {0xEE, 0xEF});
        writeBytes(path, old);
        scriptedReset();
        Kit* kit = scriptedKit();
        std::snprintf(kit->savePath, sizeof kit->savePath, "%s", path.c_str());
        EndScript script = c.script;
        kit->onFrame = endOnRequest;
        kit->onFrameUser = &script;
        std::memset((void*)&endApp, 0, sizeof endApp);
        startUp(&endApp);
        int frames = 0;
        int menuModeAtEnd = -1;
        while (runFrame(&endApp)) {
            frames++;
            menuModeAtEnd = endApp.menuMode;
        }
        EXPECT_EQ(kit->frames, c.script.endAtFrame) << c.name << ": the loop ends with the frame that saw it";
        EXPECT_EQ(menuModeAtEnd, c.menuMode) << c.name;
        std::vector<unsigned char> expected = stateBytes(&endApp);
        shutDown(&endApp);
        expected.insert(expected.end(), {0xEE, 0xEF});
        EXPECT_EQ(readBytes(path), expected) << c.name;
        EXPECT_EQ(expected[0], (unsigned char)(c.script.bodyColour & 0xFF)) << c.name;
        removeTempDir(dir);
    }
}

TEST(SaveEndings, TheLastWordsLeftForALostDisplaySaveTheStateOfThatMoment) {
    TempDir dir = makeTempDir();
    std::string path = dir.path + "/tib.dat";
    static std::string savePath;
    savePath = path;
    App* app = startScripted([](Kit* kit) { std::snprintf(kit->savePath, sizeof kit->savePath, "%s", savePath.c_str()); });
    Kit* kit = scriptedKit();
    runFrames(app, 30);
    ASSERT_NE(kit->lastWords, nullptr) << "start-up leaves the save for a lost display";
    app->appearance.bodyColour = 0xFF0A0B0Cu;
    app->cat.hunger = 4321;
    std::vector<unsigned char> expected = stateBytes(app);
    kit->lastWords(kit->lastWordsUser);
    EXPECT_EQ(readBytes(path), expected);
    shutDown(app);
    EXPECT_EQ(kit->lastWords, nullptr) << "shut-down saves by itself and takes the last words back";
    removeTempDir(dir);
}

TEST(SaveEndings, ATemporaryFileLeftByACutShortSaveIsIgnoredAndCleanedUp) {
    TempDir dir = makeTempDir();
    std::string path = dir.path + "/tib.dat";
    std::vector<unsigned char> saved = saveBytes(0xFF123456u, 0xFF654321u, 1, 3, 2000, 1000);
    writeBytes(path, saved);
    writeBytes(path + ".new", {0xDE, 0xAD, 0xBE});
    static std::string savePath;
    savePath = path;
    App* app = startScripted([](Kit* kit) { std::snprintf(kit->savePath, sizeof kit->savePath, "%s", savePath.c_str()); });
    EXPECT_EQ(app->appearance.bodyColour, 0xFF123456u) << "read from the save, not from the leftover";
    EXPECT_EQ(app->cat.hunger, 2000);
    runFrames(app, 10);
    std::vector<unsigned char> expected = stateBytes(app);
    shutDown(app);
    EXPECT_EQ(readBytes(path), expected);
    struct stat info {};
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0) << "the leftover is gone";
    removeTempDir(dir);
}

// Runs `body` in a child process as the user nobody (when this is root), so
// that folder permissions hold; returns the child's exit code.
int asNobody(int (*body)(void* user), void* user) {
    pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body(user));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct PlaceRun {
    std::string programFolder;
    std::string stateHome;  // XDG_STATE_HOME, or "" to leave it unset
    std::string home;
    uint32_t pickedBody;    // what the run sets before it ends
};

// One whole run of the program kept in programFolder; exit code 0 when it ran.
int runFromFolder(void* user) {
    PlaceRun* run = (PlaceRun*)user;
    if (run->stateHome.empty()) unsetenv("XDG_STATE_HOME");
    else setenv("XDG_STATE_HOME", run->stateHome.c_str(), 1);
    setenv("HOME", run->home.c_str(), 1);
    static PlaceRun* current;
    current = run;
    App* app = startScripted([](Kit* kit) {
        std::snprintf(kit->programFolder, sizeof kit->programFolder, "%s", current->programFolder.c_str());
    });
    // What was loaded goes out through the exit code's bits: 1 when the look
    // came from a file beside the program, 2 when from the per-user file.
    int loaded = app->appearance.bodyColour == 0xFF0000AAu ? 1 : app->appearance.bodyColour == 0xFF0000BBu ? 2 : 0;
    runFrames(app, 5);
    app->appearance.bodyColour = run->pickedBody;
    shutDown(app);
    return loaded;
}

void makeFolder(const std::string& path, mode_t mode, int forNobody) {
    mkdir(path.c_str(), mode);
    chmod(path.c_str(), mode);
    if (forNobody && getuid() == 0) {
        if (chown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << path;
    }
}

uint32_t savedBody(const std::string& path) {
    std::vector<unsigned char> b = readBytes(path);
    if (b.size() < 4) return 0;
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

TEST(SavePlace, AProgramThatCannotWriteItsFolderKeepsItsCatInTheUsersStateFolder) {
    TempDir dir = makeTempDir();
    chmod(dir.path.c_str(), 0755);
    const std::string program = dir.path + "/program", beside = program + "/tib.dat";
    const std::string home = dir.path + "/home", state = dir.path + "/state";
    makeFolder(program, 0755, 0);
    makeFolder(home, 0700, 1);
    makeFolder(state, 0700, 1);
    writeBytes(beside, saveBytes(0xFF0000AAu, 0xFF000000u, 0, 1, 2, 3));
    chmod(beside.c_str(), 0644);
    // Nobody may write it: root's when this is root, and read-only for its owner otherwise.
    chmod(program.c_str(), 0555);
    const std::string perUser = state + "/purrlix/tib.dat";

    // First start: no per-user file yet, so the cat beside the program is read,
    // and the save goes to the per-user folder, made for it.
    PlaceRun first{program, state, home, 0xFF111111u};
    EXPECT_EQ(asNobody(runFromFolder, &first), 1) << "read from beside the program";
    EXPECT_EQ(savedBody(perUser), 0xFF111111u);
    EXPECT_EQ(savedBody(beside), 0xFF0000AAu) << "the program's folder is left alone";

    // Next start: the per-user file now exists and is the one read.
    writeBytes(perUser, saveBytes(0xFF0000BBu, 0xFF000000u, 0, 1, 2, 3));
    PlaceRun second{program, state, home, 0xFF222222u};
    EXPECT_EQ(asNobody(runFromFolder, &second), 2) << "read from the per-user file";
    EXPECT_EQ(savedBody(perUser), 0xFF222222u);

    // Without XDG_STATE_HOME: under HOME, the same rule.
    PlaceRun third{program, "", home, 0xFF333333u};
    EXPECT_EQ(asNobody(runFromFolder, &third), 1);
    EXPECT_EQ(savedBody(home + "/.local/state/purrlix/tib.dat"), 0xFF333333u);

    // A folder the program can write keeps the save beside it, read and written there.
    const std::string own = dir.path + "/own";
    makeFolder(own, 0755, 1);
    writeBytes(own + "/tib.dat", saveBytes(0xFF0000AAu, 0xFF000000u, 0, 1, 2, 3));
    if (getuid() == 0 && chown((own + "/tib.dat").c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
    PlaceRun fourth{own, state, home, 0xFF444444u};
    EXPECT_EQ(asNobody(runFromFolder, &fourth), 1);
    EXPECT_EQ(savedBody(own + "/tib.dat"), 0xFF444444u);
    EXPECT_EQ(savedBody(perUser), 0xFF222222u) << "the per-user file is not touched";
    chmod(program.c_str(), 0755);
    removeTempDir(dir);
}

TEST(SavePlace, PathsLongerThanAnyFixedBufferAreKeptWhole) {
    TempDir dir = makeTempDir();
    // About 3,000 characters: past the 1,024 once reserved for the path and
    // past 255 for any one name.
    std::string folder = dir.path;
    while (folder.size() < 3000) {
        folder += "/" + std::string(200, 'k');
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder.size();
    }
    static std::string programFolder;
    programFolder = folder;
    writeBytes(folder + "/tib.dat", saveBytes(0xFF0000AAu, 0xFF000000u, 0, 1, 2, 3));
    App* app = startScripted([](Kit* kit) {
        std::snprintf(kit->programFolder, sizeof kit->programFolder, "%s", programFolder.c_str());
    });
    EXPECT_EQ(app->appearance.bodyColour, 0xFF0000AAu);
    app->appearance.bodyColour = 0xFF555555u;
    shutDown(app);
    EXPECT_EQ(savedBody(folder + "/tib.dat"), 0xFF555555u);
    removeTempDir(dir);
}

// The replacement itself, beside the whole-program runs above.
TEST(SaveReplace, TheNewHeadAndTheOldTailOrNothingAtAll) {
    TempDir dir = makeTempDir();
    const std::string path = dir.path + "/tib.dat";
    const uint8_t head[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        std::vector<unsigned char> before;
        std::vector<unsigned char> after;
    } cases[] = {
        {"no file", {}, {1, 2, 3, 4}},
        {"a shorter file is replaced", {9, 9}, {1, 2, 3, 4}},
        {"a longer file keeps its tail", {9, 9, 9, 9, 7, 8}, {1, 2, 3, 4, 7, 8}},
    };
    for (const Case& c : cases) {
        unlink(path.c_str());
        if (!c.before.empty()) writeBytes(path, c.before);
        EXPECT_EQ(replaceSaveFile(nullptr, path.c_str(), head, sizeof head), 1) << c.name;
        EXPECT_EQ(readBytes(path), c.after) << c.name;
    }
    // A tail longer than one copy step arrives whole.
    std::vector<unsigned char> big(10000);
    for (size_t i = 0; i < big.size(); i++) big[i] = (unsigned char)(i * 7);
    writeBytes(path, big);
    ASSERT_EQ(replaceSaveFile(nullptr, path.c_str(), head, sizeof head), 1);
    std::vector<unsigned char> expected = big;
    std::copy(head, head + 4, expected.begin());
    EXPECT_EQ(readBytes(path), expected);

    // What cannot take a save is left as it was, and no temporary file stays.
    const std::string folderInstead = dir.path + "/folder.dat";
    ASSERT_EQ(mkdir(folderInstead.c_str(), 0700), 0);
    EXPECT_EQ(replaceSaveFile(nullptr, folderInstead.c_str(), head, sizeof head), 0);
    const std::string underFile = path + "/tib.dat";
    EXPECT_EQ(replaceSaveFile(nullptr, underFile.c_str(), head, sizeof head), 0);
    EXPECT_EQ(replaceSaveFile(nullptr, "", head, sizeof head), 0);
    EXPECT_EQ(replaceSaveFile(nullptr, nullptr, head, sizeof head), 0);
    struct stat info {};
    EXPECT_NE(stat((folderInstead + ".new").c_str(), &info), 0);
    EXPECT_EQ(readBytes(path), expected);
    removeTempDir(dir);
}

}  // namespace
