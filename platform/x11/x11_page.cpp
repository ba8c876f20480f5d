// x11_page.cpp - where the program's own page lies on Linux: beside the
// executable in a build folder, else in the documentation folder of the prefix
// it is installed under (PURRLIX_DOC_FROM_BIN, relative to the program's folder).
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include "platform/page.h"

#ifndef PURRLIX_DOC_FROM_BIN
#define PURRLIX_DOC_FROM_BIN "../share/doc/purrlix"
#endif

constexpr const char* PAGE_FILE_NAME = "purrlix.html";

// Writes folder/relative/purrlix.html with each leading "../" of relative taken
// off folder's end, and keeps it when the file can be read.
static bool tryPage(const char* folder, const char* relative, char* out, int capacity) {
    char base[PATH_MAX];
    std::snprintf(base, sizeof base, "%s", folder);
    while (std::strncmp(relative, "../", 3) == 0) {
        char* slash = std::strrchr(base, '/');
        if (!slash) return false;
        *slash = 0;
        relative += 3;
    }
    int n = relative[0] ? std::snprintf(out, (size_t)capacity, "%s/%s/%s", base, relative, PAGE_FILE_NAME)
                        : std::snprintf(out, (size_t)capacity, "%s/%s", base, PAGE_FILE_NAME);
    if (n < 0 || n >= capacity || access(out, R_OK) != 0) {
        out[0] = 0;
        return false;
    }
    return true;
}

void ownPagePath(Kit* kit, char* out, int capacity) {
    (void)kit;
    if (capacity <= 0) return;
    out[0] = 0;
    char folder[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) return;
    folder[n] = 0;
    char* slash = std::strrchr(folder, '/');
    if (!slash) return;
    *slash = 0;
    if (tryPage(folder, "", out, capacity)) return;
    tryPage(folder, PURRLIX_DOC_FROM_BIN, out, capacity);
}
