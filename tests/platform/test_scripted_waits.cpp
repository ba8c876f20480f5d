// The scripted backend's waits with inputs at chosen instants: the test
// machinery the comparison of the two loops stands on.
#include <gtest/gtest.h>
#include <vector>
#include "platform/scripted/scripted.h"

namespace {

// One input as the onInput hook received it: the kit's clock at the moment it was given and its
// kind, which startWith sets to the input's place in the script so that order can be checked.
struct Given {
    double clock;  // when the input was given
    int kind;
};
// Shared by record and every test; startWith clears it, so each case sees only its own deliveries.
std::vector<Given> given;

// Installed as kit->onInput, it stamps each input with kit->clock at the call, which is how the
// tests tell when an input was given rather than when it was scheduled.
void record(Kit* kit, const ScriptedInput* input, void*) { given.push_back(Given{kit->clock, input->kind}); }

// Resets the backend, then queues one input per time with kinds 0, 1, 2… in the order given; e.g.
// {0.2, 0.2, 0.3} gives kinds 0 and 1 at 0.2 and kind 2 at 0.3.
void startWith(std::initializer_list<double> times) {
    scriptedReset();
    given.clear();
    Kit* kit = scriptedKit();
    int kind = 0;
    for (double t : times) kit->inputs.push_back(ScriptedInput{t, kind++, 0, 0, 0, 0});
    kit->onInput = record;
}

TEST(ScriptedWaits, WaitForInputEndsAtTheFirstInputBeforeItsDeadline) {
    struct Case {
        const char* name;
        std::initializer_list<double> inputs;
        double deadline;
        int woke;
        double clockAfter;
        size_t givenAfter;
    } cases[] = {
        {"no input: the deadline", {}, 0.5, 0, 0.5, 0},
        {"an input before the deadline ends the wait there", {0.123, 0.4}, 0.5, 1, 0.123, 1},
        {"two inputs at one instant are both given", {0.2, 0.2, 0.3}, 0.5, 1, 0.2, 2},
        {"an input after the deadline waits its turn", {0.7}, 0.5, 0, 0.5, 0},
        {"an input at the deadline is the next wait's", {0.5}, 0.5, 0, 0.5, 0},
    };
    // Each case starts over, so no clock or queued input carries over from the case before.
    for (const Case& c : cases) {
        startWith(c.inputs);
        Kit* kit = scriptedKit();
        EXPECT_EQ(waitForInput(kit, c.deadline), c.woke) << c.name;
        EXPECT_DOUBLE_EQ(kit->clock, c.clockAfter) << c.name;
        ASSERT_EQ(given.size(), c.givenAfter) << c.name;
        // Every delivered input must carry the clock the wait ended at; in the two-at-one-instant
        // case both stamps are 0.2.
        for (const Given& g : given) EXPECT_DOUBLE_EQ(g.clock, c.clockAfter) << c.name << ": given when it came";
    }
}

TEST(ScriptedWaits, AnInputAlreadyDueEndsTheNextWaitAtOnce) {
    startWith({0.1});
    Kit* kit = scriptedKit();
    // With the clock already past the input's time, the wait returns 1 without moving the clock,
    // and inputWakes counts that wake.
    kit->clock = 0.25;  // the program was busy past the input's instant
    EXPECT_EQ(waitForInput(kit, 1.0), 1);
    EXPECT_DOUBLE_EQ(kit->clock, 0.25);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(kit->inputWakes, 1);
}

TEST(ScriptedWaits, WaitUntilGivesEachInputOnceInOrderAsTheClockPassesIt) {
    startWith({0.0105, 0.0205, 0.0505});
    Kit* kit = scriptedKit();
    waitUntil(kit, 0.03);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].kind, 0);
    EXPECT_EQ(given[1].kind, 1);
    // Given at the first 1 ms step at or past its time.
    EXPECT_NEAR(given[0].clock, 0.011, 1e-9);
    // 0.0205 lands on the 0.021 step, not on 0.020.
    EXPECT_NEAR(given[1].clock, 0.021, 1e-9);
    waitUntil(kit, 0.06);
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[2].kind, 2);
    // All three inputs were given by 0.06, so this wait runs to its deadline and returns 0.
    EXPECT_EQ(waitForInput(kit, 0.09), 0) << "nothing left to give";
    EXPECT_EQ(given.size(), 3u);
}

}  // namespace
