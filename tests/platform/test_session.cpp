// The stacking order a compositor reports, as the survey walks it.
#include <gtest/gtest.h>
#include <vector>
#include "platform/x11/session.h"

namespace {

// Builds facts with windowsKnown set and one window per process id, top-most first. The static
// copy is reset with SessionFacts{} on each call, so windows past the count are zeroed; the caller
// gets its own copy by value.
SessionFacts listOf(const std::vector<uint32_t>& processes) {
    static SessionFacts facts;
    facts = SessionFacts{};
    facts.windowsKnown = 1;
    facts.windowCount = (int)processes.size();
    for (size_t i = 0; i < processes.size(); i++) facts.windows[i].processId = processes[i];
    return facts;
}

}  // namespace

TEST(SessionStack, WhatLiesBelowTheProgramsOwnWindow) {
    const uint32_t OWN = 77;
    struct Case {
        const char* what;
        std::vector<uint32_t> processes;  // top-most first
        std::vector<int> below;           // indexes the survey walks, in order
    };
    // Together the cases pin the rule: the indexes after the first entry whose process is OWN,
    // with later OWN entries skipped; if OWN is not listed, every index.
    const Case cases[] = {
        {"own on top", {OWN, 10, 11, 12}, {1, 2, 3}},
        {"a window above the cat's is not below it", {10, OWN, 11}, {2}},
        {"not listed yet: everything", {10, 11}, {0, 1}},
        {"own at the bottom: nothing", {10, 11, OWN}, {}},
        {"the program's other windows (its menu) are left out", {OWN, 10, OWN, 11}, {1, 3}},
        {"an unknown process is a window like any", {OWN, 0, 10}, {1, 2}},
        {"no windows", {}, {}},
    };
    for (const Case& c : cases) {
        SessionFacts facts = listOf(c.processes);
        // Sized to SESSION_WINDOW_CAPACITY, the most indexes the survey can write.
        int out[SESSION_WINDOW_CAPACITY];
        int n = sessionWindowsBelow(&facts, OWN, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.below) << c.what;
    }
}

TEST(SessionStack, NothingWhileTheCompositorHasToldNoList) {
    SessionFacts facts = listOf({10, 11});
    // With windowsKnown at 0 the list is ignored, even though two windows are filled in.
    facts.windowsKnown = 0;
    int out[SESSION_WINDOW_CAPACITY];
    EXPECT_EQ(sessionWindowsBelow(&facts, 77, out), 0);
}

TEST(SessionStack, AFullListIsReadNoFurtherThanItsCapacity) {
    static SessionFacts facts;
    facts = SessionFacts{};
    facts.windowsKnown = 1;
    // A count past the array (a bad report) must not read beyond it.
    facts.windowCount = SESSION_WINDOW_CAPACITY + 50;
    // Ids run from 1 to the capacity, so the own id 1 is the top-most entry.
    for (int i = 0; i < SESSION_WINDOW_CAPACITY; i++) facts.windows[i].processId = (uint32_t)(i + 1);
    int out[SESSION_WINDOW_CAPACITY];
    int n = sessionWindowsBelow(&facts, 1, out);
    // Every window but the own one within the array: capacity - 1 indexes, the last being capacity
    // - 1, showing that the walk stopped at the array's end despite the larger count.
    ASSERT_EQ(n, SESSION_WINDOW_CAPACITY - 1);
    EXPECT_EQ(out[n - 1], SESSION_WINDOW_CAPACITY - 1);
}
