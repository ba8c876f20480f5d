// x11_seed.cpp - the start seed on Linux: the wall clock to the nanosecond, the
// time since boot and the process id, so no two starts draw the same cat.
#include <time.h>
#include <unistd.h>
#include "platform/random.h"
#include "platform/x11/x11.h"

uint32_t startSeed(Kit* kit) {
    (void)kit;
    timespec wall{}, sinceBoot{};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_MONOTONIC, &sinceBoot);
    uint64_t bootNs = (uint64_t)sinceBoot.tv_sec * 1000000000ull + (uint64_t)sinceBoot.tv_nsec;
    return mixStartSeed((uint64_t)wall.tv_sec, (uint64_t)wall.tv_nsec, bootNs, (uint32_t)getpid());
}
