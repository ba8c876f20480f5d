// win32_seed.cpp - the start seed on Windows: the system time in 100 ns steps,
// the performance counter and the process id, so no two starts draw the same cat.
#include <windows.h>
#include "platform/kit.h"
#include "platform/random.h"

uint32_t startSeed(Kit* kit) {
    (void)kit;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = (uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return mixStartSeed(ticks / 10000000u, (ticks % 10000000u) * 100u, (uint64_t)counter.QuadPart,
                        (uint32_t)GetCurrentProcessId());
}
