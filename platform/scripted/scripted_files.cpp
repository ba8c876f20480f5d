// scripted_files.cpp - the save's place for tests: the file the test names, or
// the POSIX rule applied to a program folder the test names.
#include <cstdlib>
#include <cstring>
#include "platform/posix/posix_files.h"
#include "platform/scripted/scripted.h"

void chooseSaveLocation(Kit* kit, SaveLocation* out) {
    if (kit->programFolder[0]) {
        posixChooseSaveLocation(kit->programFolder, out);
        return;
    }
    *out = SaveLocation{nullptr, nullptr};
    if (!kit->savePath[0]) return;
    out->writePath = out->readPath = strdup(kit->savePath);
}

char* perUserSavePath(Kit* kit) { return kit->programFolder[0] ? posixPerUserSavePath() : nullptr; }

void tellSaveLost(Kit* kit, const char* path) {
    kit->savesLost++;
    kit->lostSavePath = path ? path : "";
}
