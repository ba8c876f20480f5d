// x11_files.cpp - where the Linux program keeps its save: the folder of its
// executable, found through /proc, and the POSIX rule from there.
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include "platform/posix/posix_files.h"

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
