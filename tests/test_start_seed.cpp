// The generator's seed at start-up: taken from the system's start seed, so the
// first look and the start column change from one start to the next; and the
// mixing of clock readings and the process id into that seed.
#include <gtest/gtest.h>
#include "platform/random.h"
#include "tests/support/run.h"

namespace {

struct FirstStart {
    Appearance look;
    int32_t x;
};

uint32_t seedForRun;

FirstStart firstStart(uint32_t seed) {
    seedForRun = seed;
    App* app = startScripted([](Kit* kit) { kit->startSeed = seedForRun; });
    FirstStart s{app->appearance, app->cat.x};
    shutDown(app);
    return s;
}

TEST(StartSeed, EachStartSeedGivesItsOwnFirstLookAndColumnAndTheSameSeedTheSame) {
    // Seeds a step apart, as two starts a moment apart would give before mixing,
    // and ones far apart.
    const uint32_t seeds[] = {1, 2, 3, 0x80000000u, 0xFFFFFFFFu};
    FirstStart runs[5];
    for (int i = 0; i < 5; i++) runs[i] = firstStart(seeds[i]);
    for (int i = 0; i < 5; i++) {
        FirstStart again = firstStart(seeds[i]);
        EXPECT_EQ(again.look.bodyColour, runs[i].look.bodyColour) << seeds[i];
        EXPECT_EQ(again.look.eyeColour, runs[i].look.eyeColour) << seeds[i];
        EXPECT_EQ(again.x, runs[i].x) << seeds[i];
        for (int j = 0; j < i; j++) {
            EXPECT_NE(runs[i].look.bodyColour, runs[j].look.bodyColour) << seeds[i] << " and " << seeds[j];
            EXPECT_NE(runs[i].x, runs[j].x) << seeds[i] << " and " << seeds[j];
        }
    }
}

TEST(StartSeed, EveryInputChangesTheMixedSeed) {
    const uint64_t s = 1765950000, ns = 123456789, mono = 86400ull * 60 * 1000000000ull;
    const uint32_t pid = 4242;
    const uint32_t base = mixStartSeed(s, ns, mono, pid);
    struct Case {
        const char* name;
        uint32_t seed;
    } cases[] = {
        {"a second later", mixStartSeed(s + 1, ns, mono, pid)},
        {"a millisecond later", mixStartSeed(s, ns + 1000000, mono + 1000000, pid)},
        {"a nanosecond later on the monotonic clock only", mixStartSeed(s, ns, mono + 1, pid)},
        {"the same instant in the next process", mixStartSeed(s, ns, mono, pid + 1)},
        {"a wall clock past 2^32 s", mixStartSeed(s + (1ull << 32), ns, mono, pid)},
        {"uptime past 2^32 ms", mixStartSeed(s, ns, mono + (1ull << 32) * 1000000ull, pid)},
    };
    for (const Case& c : cases) EXPECT_NE(c.seed, base) << c.name;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        for (size_t j = 0; j < i; j++) EXPECT_NE(cases[i].seed, cases[j].seed) << cases[i].name << " / " << cases[j].name;
}

}  // namespace
