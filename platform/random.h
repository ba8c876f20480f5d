// random.h - the uniform generator the cat's world draws from (pet/world.h), shared
// by the backends. xorshift64*: tiny state, good enough for a cat's moods.
#pragma once
#include <cstdint>
#include "platform/kit.h"

struct RandomState {
    uint64_t s;
};

inline void randomSeedState(RandomState* r, uint32_t seed) {
    // Spread the 32-bit seed so that nearby seeds start far apart; never zero.
    uint64_t z = (uint64_t)seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    r->s = (z ^ (z >> 31)) | 1;
}

// Uniform in [0, 1) with 53 random bits.
inline double randomNextUnit(RandomState* r) {
    r->s ^= r->s >> 12;
    r->s ^= r->s << 25;
    r->s ^= r->s >> 27;
    uint64_t v = r->s * 0x2545F4914F6CDD1Dull;
    return (double)(v >> 11) * (1.0 / 9007199254740992.0);
}

// 32 bits from the wall clock (s and ns), a monotonic reading (ns) and the
// process id, every bit of each mixed into all of the result: starts a
// millisecond apart, or at the same instant in two processes, differ.
inline uint32_t mixStartSeed(uint64_t wallSeconds, uint64_t wallNanoseconds, uint64_t monotonicNanoseconds,
                             uint32_t processId) {
    RandomState r{};
    randomSeedState(&r, processId);
    uint64_t z = r.s ^ (wallSeconds * 0x9E3779B97F4A7C15ull) ^ (wallNanoseconds << 21) ^
                 (monotonicNanoseconds * 0xD6E8FEB86659FD93ull);
    z = (z ^ (z >> 32)) * 0xD6E8FEB86659FD93ull;
    z = (z ^ (z >> 32)) * 0xD6E8FEB86659FD93ull;
    return (uint32_t)(z ^ (z >> 32));
}

// Uniform in [0, 1): a draw a test queued on the kit (takeQueuedDraw) when
// there is a kit, else the next of the generator.
inline double drawFrom(Kit* kit, RandomState* random) {
    double queued = 0;
    if (kit && takeQueuedDraw(kit, &queued)) return queued;
    return randomNextUnit(random);
}
