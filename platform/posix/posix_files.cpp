// posix_files.cpp - the save file on POSIX systems: its folder, reading it, and
// replacing it through a temporary file and a rename.
#include "platform/posix/posix_files.h"
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/constants.h"

// Bytes copied at a time when carrying a long file's tail over.
constexpr size_t TAIL_CHUNK_BYTES = 4096;
// What a package (Debian's, or `cmake --install` under any prefix) puts beside
// <prefix>/bin: the program's menu entry. Found there, the program is an
// installed one; a build folder or an unpacked copy has no such file.
constexpr const char* INSTALLED_MARKER = "../share/applications/purrlix.desktop";

namespace {

// mkdir -p: every missing folder of `path` is made; existing ones are fine.
void makeFolders(char* path) {
    for (char* p = path + 1; *p; p++) {
        if (*p != '/') continue;
        *p = 0;
        mkdir(path, 0700);
        *p = '/';
    }
    mkdir(path, 0700);
}

// folder + "/" + name (+ suffix), in memory of its own; null when memory is short.
char* joinPath(const char* folder, const char* name, const char* suffix) {
    size_t a = std::strlen(folder), b = std::strlen(name), c = std::strlen(suffix);
    char* path = (char*)std::malloc(a + 1 + b + c + 1);
    if (!path) return nullptr;
    std::memcpy(path, folder, a);
    path[a] = '/';
    std::memcpy(path + a + 1, name, b);
    std::memcpy(path + a + 1 + b, suffix, c + 1);
    return path;
}

int fileExists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0;
}

// The whole buffer, through short writes and interruptions; 0 on failure.
int writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        bytes += n;
        size -= (size_t)n;
    }
    return 1;
}

// Copies what `path` holds past `from` to the end of `fd`. A missing file has
// nothing to carry; one that cannot be read fails, so its tail is not lost.
int carryTail(const char* path, off_t from, int fd) {
    int old = open(path, O_RDONLY | O_CLOEXEC);
    if (old < 0) return errno == ENOENT ? 1 : 0;
    uint8_t chunk[TAIL_CHUNK_BYTES];
    int ok = 1;
    for (off_t at = from;;) {
        ssize_t n = pread(old, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = 0;
        if (n <= 0) break;
        if (!writeAll(fd, chunk, (size_t)n)) {
            ok = 0;
            break;
        }
        at += n;
    }
    close(old);
    return ok;
}

// The rename is only lasting once the folder's entry is on the disk too.
void syncFolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    int fd;
    if (!slash) {
        fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (slash == path) {
        fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        char* folder = strndup(path, (size_t)(slash - path));
        fd = folder ? open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        std::free(folder);
    }
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The per-user state folder (not made); null when neither variable gives one.
char* stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/') return joinPath(state, "purrlix", "");
    if (home && home[0]) return joinPath(home, ".local/state/purrlix", "");
    return nullptr;
}

}  // namespace

int posixInstalledFolder(const char* programFolder) {
    const char* slash = std::strrchr(programFolder, '/');
    if (!slash || std::strcmp(slash + 1, "bin") != 0) return 0;
    char* marker = joinPath(programFolder, INSTALLED_MARKER, "");
    const int installed = marker && fileExists(marker);
    std::free(marker);
    return installed;
}

char* posixPerUserSavePath() {
    char* folder = stateFolder();
    if (!folder) return nullptr;
    makeFolders(folder);
    char* path = joinPath(folder, SAVE_FILE_NAME, "");
    std::free(folder);
    return path;
}

void posixChooseSaveLocation(const char* programFolder, SaveLocation* out) {
    *out = SaveLocation{nullptr, nullptr};
    char* beside = joinPath(programFolder, SAVE_FILE_NAME, "");
    if (!beside) return;
    if (!posixInstalledFolder(programFolder) && access(programFolder[0] ? programFolder : "/", W_OK) == 0) {
        out->writePath = out->readPath = beside;
        return;
    }
    // Installed, or where we cannot write: keep the cat in the user's state folder.
    out->writePath = posixPerUserSavePath();
    if (!out->writePath) {
        std::free(beside);
        return;
    }
    // The first start since the move: the cat kept beside the program comes along.
    if (!fileExists(out->writePath) && fileExists(beside)) {
        out->readPath = beside;
    } else {
        out->readPath = out->writePath;
        std::free(beside);
    }
}

int saveFileReadOnly(Kit* kit, const char* path) {
    (void)kit;
    struct stat info {};
    return path && stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, W_OK) != 0;
}

long readSaveFile(Kit* kit, const char* path, uint8_t* out, size_t capacity) {
    (void)kit;
    if (!path || !path[0]) return SAVE_MISSING;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SAVE_MISSING;
    size_t got = 0;
    long result = 0;
    while (got < capacity) {
        ssize_t n = read(fd, out + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = SAVE_UNREADABLE;
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(fd);
    return result == SAVE_UNREADABLE ? SAVE_UNREADABLE : (long)got;
}

int replaceSaveFile(Kit* kit, const char* path, const uint8_t* head, size_t size) {
    (void)kit;
    if (!path || !path[0]) return 0;
    struct stat old {};
    int haveOld = stat(path, &old) == 0;
    // Only a file takes the save's place; a file its owner made read-only keeps its save.
    if (haveOld && (!S_ISREG(old.st_mode) || access(path, W_OK) != 0)) return 0;
    size_t length = std::strlen(path), suffix = std::strlen(SAVE_TEMP_SUFFIX);
    char* temp = (char*)std::malloc(length + suffix + 1);
    if (!temp) return 0;
    std::memcpy(temp, path, length);
    std::memcpy(temp + length, SAVE_TEMP_SUFFIX, suffix + 1);

    // Whatever an earlier, cut-short save left there goes first.
    unlink(temp);
    int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::free(temp);
        return 0;
    }
    if (haveOld) fchmod(fd, old.st_mode & 07777);
    int ok = writeAll(fd, head, size) && carryTail(path, (off_t)size, fd);
    // On the disk before the rename: otherwise a power cut could leave the new
    // name pointing at a file whose bytes never arrived.
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = 0;
    if (ok) ok = rename(temp, path) == 0;
    if (ok) syncFolderOf(path);
    else unlink(temp);
    std::free(temp);
    return ok;
}
