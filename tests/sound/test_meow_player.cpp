// The Linux meow player against a stand-in ALSA that plays in real time: one
// meow plays whole; a second meow asked for while the first plays stops it and
// starts at once from the beginning, never waiting behind it.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

void x11PlayWave(const uint8_t* wave, size_t size);

namespace {

struct FakeAlsaEvent {
    char what[8];
    double time;
    long frames;
};

constexpr unsigned RATE = 8000;  // Hz: one second is 8,000 one-byte frames

std::vector<uint8_t> oneSecondWave() {
    std::vector<uint8_t> w;
    auto put = [&w](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) w.push_back((uint8_t)(v >> (8 * i)));
    };
    auto tag = [&w](const char* four) {
        for (int i = 0; i < 4; i++) w.push_back((uint8_t)four[i]);
    };
    tag("RIFF");
    put(36 + RATE, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4), put(1, 2), put(1, 2), put(RATE, 4), put(RATE, 4), put(1, 2), put(8, 2);
    tag("data");
    put(RATE, 4);
    for (unsigned i = 0; i < RATE; i++) w.push_back((uint8_t)(128 + (i % 16) * 4));
    return w;
}

// One opening of the device: when, how many frames went out, how it ended.
struct Playing {
    double opened;
    long frames;
    int dropped;
    int drained;
};

std::vector<Playing> playings(int (*events)(FakeAlsaEvent*, int)) {
    static FakeAlsaEvent log[4096];
    int n = events(log, 4096);
    std::vector<Playing> out;
    for (int i = 0; i < n; i++) {
        if (std::strcmp(log[i].what, "open") == 0) out.push_back({log[i].time, 0, 0, 0});
        if (out.empty()) continue;
        if (std::strcmp(log[i].what, "write") == 0) out.back().frames += log[i].frames;
        if (std::strcmp(log[i].what, "drop") == 0) out.back().dropped = 1;
        if (std::strcmp(log[i].what, "drain") == 0) out.back().drained = 1;
    }
    return out;
}

TEST(MeowPlayer, ASecondMeowReplacesTheOnePlaying) {
    // The stand-in is loaded first under ALSA's name, so the player's own
    // dlopen("libasound.so.2") finds it; ALSA_CONFIG_PATH says sound may exist.
    const char* fake = std::getenv("PURRLIX_FAKE_ALSA");
    ASSERT_NE(fake, nullptr) << "run through ctest, which names the stand-in library";
    void* lib = dlopen(fake, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    auto events = (int (*)(FakeAlsaEvent*, int))dlsym(lib, "fakeAlsaEvents");
    auto clear = (void (*)())dlsym(lib, "fakeAlsaClear");
    ASSERT_TRUE(events && clear);
    static std::vector<uint8_t> wave = oneSecondWave();

    // One meow: all of it, then drained.
    x11PlayWave(wave.data(), wave.size());
    usleep(1500000);
    std::vector<Playing> one = playings(events);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].frames, (long)RATE);
    EXPECT_EQ(one[0].drained, 1);
    EXPECT_EQ(one[0].dropped, 0);

    // A second meow 0.3 s into the first: the first stops well short of its
    // end, and the second plays whole from an opening right after the request.
    clear();
    x11PlayWave(wave.data(), wave.size());
    usleep(300000);
    x11PlayWave(wave.data(), wave.size());
    usleep(1500000);
    std::vector<Playing> two = playings(events);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LT(two[0].frames, (long)RATE * 7 / 10) << "the first meow was cut short";
    EXPECT_EQ(two[0].dropped, 1);
    EXPECT_EQ(two[1].frames, (long)RATE);
    EXPECT_EQ(two[1].drained, 1);
    EXPECT_LT(two[1].opened - two[0].opened, 0.7) << "the second began while the first would still play";
}

}  // namespace
