// temp_dir.h - a fresh folder under /tmp for one test's save file, removed with
// everything in it when the test is done.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct TempDir {
    std::string path;
};

inline TempDir makeTempDir() {
    char pattern[] = "/tmp/purrlix-save-XXXXXX";
    const char* made = mkdtemp(pattern);
    return TempDir{made ? made : ""};
}

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// Removes the folder and whatever a test left in it, deepest entries first.
inline void removeTempDir(const TempDir& dir) {
    if (dir.path.empty()) return;
    chmod(dir.path.c_str(), 0700);
    nftw(dir.path.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
    std::fclose(f);
    return bytes;
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Six little-endian 32-bit values, the save file's layout.
inline std::vector<unsigned char> saveBytes(uint32_t body, uint32_t eye, int32_t socks, int32_t stateTicks,
                                            int32_t hunger, int32_t energy) {
    uint32_t v[6] = {body, eye, (uint32_t)socks, (uint32_t)stateTicks, (uint32_t)hunger, (uint32_t)energy};
    std::vector<unsigned char> bytes;
    for (uint32_t x : v)
        for (int i = 0; i < 4; i++) bytes.push_back((unsigned char)(x >> (8 * i)));
    return bytes;
}
