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

// The same as this user: the environment the body sets stays in the child.
int inChild(int (*body)(void* user), void* user) {
    pid_t child = fork();
    if (child == 0) _exit(body(user));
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

// Installed or not is told by the menu entry both installs put beside <prefix>/bin,
// never by whether the folder can be written: root may write /usr/bin.
TEST(SavePlace, AnInstalledProgramIsToldByItsPrefix) {
    TempDir dir = makeTempDir();
    struct Case {
        const char* folder;   // the program's, under the test's folder
        const char* marker;   // a file made under the test's folder, or null
        int installed;
    } cases[] = {
        {"/usr/bin", "/usr/share/applications/purrlix.desktop", 1},
        {"/local/bin", "/local/share/applications/purrlix.desktop", 1},
        {"/bare/bin", nullptr, 0},
        {"/other/bin", "/other/share/applications/another.desktop", 0},
        {"/src/build/linux", "/src/build/share/applications/purrlix.desktop", 0},
        {"/binary", "/share/applications/purrlix.desktop", 0},
    };
    for (const Case& c : cases) {
        const std::string folder = dir.path + c.folder;
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        if (c.marker) {
            const std::string marker = dir.path + c.marker;
            ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + marker + "')\"").c_str()), 0);
            writeBytes(marker, {'[', ']'});
        }
        EXPECT_EQ(posixInstalledFolder(folder.c_str()), c.installed) << c.folder;
    }
    removeTempDir(dir);
}

// The program a package installed, run by a user who may write its folder
// (root and /usr/bin): the save goes to the per-user folder all the same; a
// save an older version left beside it is read once and left alone.
TEST(SavePlace, AnInstalledProgramNeverWritesBesideItself) {
    TempDir dir = makeTempDir();
    const std::string prefix = dir.path + "/usr", program = prefix + "/bin", state = dir.path + "/state";
    ASSERT_EQ(std::system(("mkdir -p '" + program + "' '" + prefix + "/share/applications' '" + state + "'").c_str()), 0);
    writeBytes(prefix + "/share/applications/purrlix.desktop", {'[', ']'});
    const std::string beside = program + "/tib.dat", perUser = state + "/purrlix/tib.dat";

    // Writable or not, and with an old save beside it or without.
    for (int oldSave = 0; oldSave < 2; oldSave++) {
        std::remove(beside.c_str());
        std::remove(perUser.c_str());
        if (oldSave) writeBytes(beside, saveBytes(0xFF0000AAu, 0xFF000000u, 0, 1, 2, 3));
        ASSERT_EQ(access(program.c_str(), W_OK), 0) << "the test wants a folder it may write";
        PlaceRun run{program, state, dir.path, 0xFF777777u};
        EXPECT_EQ(inChild(runFromFolder, &run), oldSave ? 1 : 0) << "old save " << oldSave;
        EXPECT_EQ(savedBody(perUser), 0xFF777777u) << "old save " << oldSave;
        struct stat info {};
        if (oldSave) EXPECT_EQ(savedBody(beside), 0xFF0000AAu) << "the old save is left as it was";
        else EXPECT_NE(stat(beside.c_str(), &info), 0) << "no file is made beside an installed program";
    }
    removeTempDir(dir);
}

struct RefusingRun {
    std::string programFolder;
    std::string stateHome;  // "" for no per-user folder at all
};

// A run whose folder could be written at the start and refuses new files by
// the end, its save file still writable. Exit code: 1 when the program said
// nothing could be saved, 0 when it kept quiet.
int runWhileTheFolderCloses(void* user) {
    RefusingRun* run = (RefusingRun*)user;
    unsetenv("HOME");
    if (run->stateHome.empty()) unsetenv("XDG_STATE_HOME");
    else setenv("XDG_STATE_HOME", run->stateHome.c_str(), 1);
    static RefusingRun* current;
    current = run;
    App* app = startScripted([](Kit* kit) {
        std::snprintf(kit->programFolder, sizeof kit->programFolder, "%s", current->programFolder.c_str());
    });
    runFrames(app, 5);
    chmod(run->programFolder.c_str(), 0555);
    app->appearance.bodyColour = 0xFF999999u;
    shutDown(app);
    return scriptedKit()->savesLost == 1 && scriptedKit()->lostSavePath == run->programFolder + "/tib.dat" ? 1 : 0;
}

// The save file writable, its folder not: the temporary file cannot be made
// beside it. The save goes to the per-user folder; with none to be had the
// user is told, naming the file.
TEST(SavePlace, AFolderThatRefusesTheSaveSendsItToTheUsersFolderOrSaysSo) {
    struct Case {
        const char* name;
        int withStateFolder;
        int told;
    } cases[] = {{"a per-user folder to fall back on", 1, 0}, {"no per-user folder", 0, 1}};
    for (const Case& c : cases) {
        TempDir dir = makeTempDir();
        chmod(dir.path.c_str(), 0755);
        const std::string program = dir.path + "/program", state = dir.path + "/state";
        makeFolder(program, 0755, 1);
        makeFolder(state, 0700, 1);
        const std::string beside = program + "/tib.dat";
        writeBytes(beside, saveBytes(0xFF0000AAu, 0xFF000000u, 0, 1, 2, 3));
        if (getuid() == 0 && chown(beside.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
        RefusingRun run{program, c.withStateFolder ? state : ""};
        EXPECT_EQ(asNobody(runWhileTheFolderCloses, &run), c.told) << c.name;
        EXPECT_EQ(savedBody(beside), 0xFF0000AAu) << c.name << ": the file beside is as it was";
        if (c.withStateFolder) {
            EXPECT_EQ(savedBody(state + "/purrlix/tib.dat"), 0xFF999999u) << c.name;
        }
        chmod(program.c_str(), 0755);
        removeTempDir(dir);
    }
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
