// Saves killed at random instants: a child process saves in a loop, each save
// one step further than the file it finds, and is killed with SIGKILL after a
// random delay, again and again. After every kill tib.dat must be one whole
// save - the one before or the one being written - with the bytes past the
// 24th as they were; never empty, short or mixed.
//
// A thousand kills here; PURRLIX_SOAK=1 (make soak) asks for ten thousand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "platform/files.h"
#include "tests/store/temp_dir.h"

namespace {

constexpr int KILLS = 1000;
constexpr int SOAK_KILLS = 10000;
// µs before the kill: from at once to a few saves' time.
constexpr int MOST_DELAY_US = 4000;
const std::vector<unsigned char> TAIL = {0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81};

uint32_t valueAt(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// The save loop of the child: load, then save the next step, for ever.
[[noreturn]] void saveForever(const char* path) {
    for (;;) {
        uint8_t bytes[24];
        long got = readSaveFile(nullptr, path, bytes, sizeof bytes);
        uint32_t next = got == 24 ? (uint32_t)bytes[0] + ((uint32_t)bytes[1] << 8) + ((uint32_t)bytes[2] << 16) +
                                        ((uint32_t)bytes[3] << 24) + 1
                                  : 0x7FFFFFFF;
        for (int i = 0; i < 24; i++) bytes[i] = (uint8_t)(next >> (8 * (i % 4)));
        replaceSaveFile(nullptr, path, bytes, sizeof bytes);
    }
}

TEST(SaveKills, TibDatIsAlwaysTheOldSaveOrTheNewOneNeverTorn) {
    const int kills = std::getenv("PURRLIX_SOAK") ? SOAK_KILLS : KILLS;
    TempDir dir = makeTempDir();
    ASSERT_FALSE(dir.path.empty());
    const std::string path = dir.path + "/tib.dat";
    std::vector<unsigned char> start = saveBytes(1, 1, 1, 1, 1, 1);
    start.insert(start.end(), TAIL.begin(), TAIL.end());
    writeBytes(path, start);

    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delay(0, MOST_DELAY_US);
    uint32_t last = 1;
    int leftovers = 0;
    for (int k = 0; k < kills; k++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(path.c_str());
        usleep((useconds_t)delay(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::vector<unsigned char> now = readBytes(path);
        ASSERT_EQ(now.size(), 24u + TAIL.size()) << "after kill " << k;
        uint32_t value = valueAt(now, 0);
        for (size_t at = 4; at < 24; at += 4) ASSERT_EQ(valueAt(now, at), value) << "a mixed save after kill " << k;
        ASSERT_TRUE(std::equal(TAIL.begin(), TAIL.end(), now.begin() + 24)) << "the tail after kill " << k;
        // The child saves each step once, so the file only moves forward.
        ASSERT_GE(value, last) << "after kill " << k;
        last = value;
        if (access((path + ".new").c_str(), F_OK) == 0) leftovers++;
    }
    // Where the kills fell: how many saves were done, and how many were cut
    // short with their temporary file still there.
    std::printf("%d kills, %u saves, %d cut short\n", kills, last - 1, leftovers);
    removeTempDir(dir);
}

}  // namespace
