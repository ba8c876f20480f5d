// x11_files.cpp - where the Linux program keeps its save: the folder of its
// executable, found through /proc, and the POSIX rule from there.
#include <spawn.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/posix/posix_files.h"

extern char** environ;

// The first guess at the executable's path length; doubled while too short.
constexpr size_t FIRST_PATH_BYTES = 256;
// Beyond this a path is not one the system could have started us from.
constexpr size_t MOST_PATH_BYTES = 1u << 20;

void chooseSaveLocation(Kit* kit, SaveLocation* out) {
    (void)kit;
    *out = SaveLocation{nullptr, nullptr};
    char* exe = nullptr;
    ssize_t n = -1;
    for (size_t size = FIRST_PATH_BYTES; size <= MOST_PATH_BYTES; size *= 2) {
        char* grown = (char*)std::realloc(exe, size);
        if (!grown) break;
        exe = grown;
        n = readlink("/proc/self/exe", exe, size);
        // readlink cuts silently: a full buffer may be a cut path.
        if (n < 0 || (size_t)n < size) break;
        n = -1;
    }
    if (n > 0) {
        exe[n] = 0;
        char* slash = std::strrchr(exe, '/');
        if (slash) {
            *slash = 0;
            posixChooseSaveLocation(exe, out);
        }
    }
    std::free(exe);
}

char* perUserSavePath(Kit* kit) {
    (void)kit;
    return posixPerUserSavePath();
}

// Room for the notification's text; a longer path is cut there, the line on
// standard error keeps it whole.
constexpr int LOST_NOTICE_BYTES = 1024;

void tellSaveLost(Kit* kit, const char* path) {
    (void)kit;
    std::fprintf(stderr,
                 "purrlix: the cat's colours and needs could not be saved: %s and the per-user folder "
                 "(~/.local/state/purrlix/) refused the file\n",
                 path ? path : "no place beside the program");
    // The desktop's own notice, for a cat started from a menu with no terminal
    // to read. Not waited for: the program is ending, and the notice is
    // reparented like any orphan.
    static char body[LOST_NOTICE_BYTES];
    std::snprintf(body, sizeof body, "The cat's colours and needs could not be written to %s or to ~/.local/state/purrlix/.",
                  path ? path : "the program's folder");
    char* argv[] = {(char*)"notify-send", (char*)"--app-name=purrlix", (char*)"--icon=purrlix",
                    (char*)"purrlix could not save the cat", body, nullptr};
    pid_t pid = 0;
    posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv, environ);
}
