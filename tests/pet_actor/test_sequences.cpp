// The cat's construction and its animation sequences: what each tick shows and
// how the bound brings a frame back inside its sequence.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "pet/actor.h"
#include "platform/scripted/scripted.h"

namespace {

struct Cat {
    Actor a{};
    Cat() {
        scriptedReset();
        RandomState random{1};
        initCat(scriptedKit(), &random, &a, 1280, 800);
    }
    ~Cat() {
        Actor food{};
        releaseActors(&a, &food);
    }
};

// Pictures shown over `ticks` ticks from frame 0: the tick advances, the next
// simulation frame bounds.
std::vector<int> play(Actor* a, int sequence, int ticks) {
    std::vector<int> shown;
    a->sequence = sequence;
    a->frame = 0;
    for (int t = 0; t < ticks; t++) {
        boundFrame(a);
        shown.push_back(currentPicture(a));
        a->frame++;
    }
    return shown;
}

TEST(Sequences, TheTableAsPlayed) {
    Cat cat;
    struct Case {
        int sequence, ticks;
        std::vector<int> pictures;
    } cases[] = {
        {0, 3, {0, 0, 0}},
        {1, 2, {4, 4}},
        {2, 9, {1, 2, 3, 2, 1, 2, 3, 2, 1}},
        {3, 6, {17, 18, 19, 20, 17, 18}},
        {9, 2, {13, 13}},
        {10, 3, {12, 12, 12}},
        {12, 10, {16, 16, 16, 16, 16, 16, 16, 21, 21, 21}},
        {13, 6, {18, 24, 25, 18, 18, 18}},
        {14, 6, {2, 22, 23, 2, 2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(&cat.a, c.sequence, c.ticks), c.pictures) << "sequence " << c.sequence;

    // Sleeping: 4 ticks sitting, 16 of 7, 16 of 8, then back to 7 - never 4 again.
    std::vector<int> sleep = play(&cat.a, 7, 36 + 20);
    for (int t = 0; t < 4; t++) EXPECT_EQ(sleep[t], 4);
    for (int t = 4; t < 20; t++) EXPECT_EQ(sleep[t], 7);
    for (int t = 20; t < 36; t++) EXPECT_EQ(sleep[t], 8);
    for (int t = 36; t < 52; t++) EXPECT_EQ(sleep[t], 7);
    cat.a.frame = 36;
    boundFrame(&cat.a);
    EXPECT_EQ(cat.a.frame, 4);

    // Stalking: 4 ticks sitting, then the 12-tick tail twitch loop.
    std::vector<int> crouch = play(&cat.a, 8, 28);
    std::vector<int> twitch = {10, 10, 10, 10, 11, 11, 11, 10, 10, 11, 11, 10};
    for (int t = 4; t < 28; t++) EXPECT_EQ(crouch[t], twitch[(t - 4) % 12]) << t;
    // Eating loops from its start.
    std::vector<int> eat = play(&cat.a, 11, 32);
    for (int t = 0; t < 16; t++) EXPECT_EQ(eat[t], eat[t + 16]);
}

TEST(Sequences, SwitchingKeepsTheIndexWhereItFits) {
    Cat cat;
    cat.a.sequence = 2;  // walking at index 3 ...
    cat.a.frame = 3;
    cat.a.sequence = 0;  // ... into standing: cut to 0
    boundFrame(&cat.a);
    EXPECT_EQ(cat.a.frame, 0);
    cat.a.sequence = 11;  // walking index 3 into eating: carries over
    cat.a.frame = 3;
    boundFrame(&cat.a);
    EXPECT_EQ(currentPicture(&cat.a), 14);
    cat.a.frame++;
    boundFrame(&cat.a);
    EXPECT_EQ(currentPicture(&cat.a), 15);
    // Standing after a tick holds frame 1 until the next bound.
    cat.a.sequence = 0;
    cat.a.frame = 1;
    EXPECT_EQ(cat.a.frame, 1);
    boundFrame(&cat.a);
    EXPECT_EQ(cat.a.frame, 0);
}

TEST(Sequences, ANewCat) {
    for (double u : {0.0, 0.5, 0.99999}) {
        scriptedReset();
        scriptedQueueRandom({u});
        Actor a{};
        RandomState random{1};
        initCat(scriptedKit(), &random, &a, 1280, 800);
        EXPECT_EQ(a.x, (int)std::nearbyint(u * 1280));
        EXPECT_EQ(a.prevX, a.x);
        EXPECT_EQ(a.y, 1);
        EXPECT_EQ(a.prevY, 1);
        EXPECT_EQ(a.groundY, 752);
        EXPECT_EQ(a.energy, 3000);
        EXPECT_EQ(a.sequence, 1);
        EXPECT_EQ(a.state, Idle);
        EXPECT_EQ(a.width, 64);
        EXPECT_EQ(a.facing, 0);
        EXPECT_EQ(a.sheets[0]->width, 256);
        EXPECT_EQ(a.sheets[1]->height, 512);
        int total = 0;
        for (const AnimSequence& s : a.sequences) total += s.count;
        EXPECT_EQ(total, 1 + 1 + 4 + 4 + 1 + 1 + 1 + 36 + 16 + 1 + 1 + 16 + 8 + 4 + 4);
        Actor food{};
        releaseActors(&a, &food);
        EXPECT_EQ(a.sheets[0], nullptr);
        EXPECT_EQ(a.sequences[7].frames, nullptr);
    }
    // Halves go to the even neighbour: 0.5 x 5 = 2.5 -> 2.
    scriptedReset();
    scriptedQueueRandom({0.5});
    Actor a{};
    RandomState random{1};
    initCat(scriptedKit(), &random, &a, 5, 800);
    EXPECT_EQ(a.x, 2);
    Actor food{};
    releaseActors(&a, &food);
}

}  // namespace
