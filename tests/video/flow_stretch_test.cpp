// The stretch under way, told from the program's lines: the animation's recorded round played
// into the machine, each wait of it checked against the stretch whose moments hold it.
#include "support/test_display.h"

#include "platform.h"
#include "process/last_read.h"
#include "video/flow_stretch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace testing_support;

namespace {

// Plays the round's calls from their first kbhit() to the next; at each delay, `at_wait` gets
// the time into the round.
template <typename AtWait> int play_round(AtWait at_wait) {
    std::ifstream in(NPP_FLOW_CALLS);
    std::string call;
    int kbhits = 0, t = 0;
    while (std::getline(in, call) && kbhits < 2) {
        int a = 0, b = 0, c = 0, d = 0;
        if (call == "kbhit()") {
            ++kbhits;
        } else if (std::sscanf(call.c_str(), "setcolor(%d)", &a) == 1) {
            setcolor(a);
        } else if (std::sscanf(call.c_str(), "line(%d, %d, %d, %d)", &a, &b, &c, &d) == 4) {
            line(a, b, c, d);
        } else if (std::sscanf(call.c_str(), "delay(%d)", &a) == 1) {
            at_wait(t);
            t += a;
        }
    }
    return t;
}

const flow_stretch::Stretch* due_at(int t) {
    for (const flow_stretch::Stretch& s : flow_stretch::all)
        if (t >= s.starts_ms && t < s.starts_ms + s.lasts_ms) return &s;
    return nullptr;
}

TEST(FlowStretch, EachWaitOfTheRoundIsInTheStretchItsMomentsHold) {
    ASSERT_TRUE(fresh_graphics_machine());
    flow_stretch::watch();
    last_read::note("191.bmp");
    EXPECT_EQ(flow_stretch::under_way(), nullptr) << "the diagram drawn, no stretch begun yet";
    int waits = 0;
    const int round = play_round([&](int t) {
        const flow_stretch::Stretch* s = flow_stretch::under_way();
        ASSERT_NE(s, nullptr) << t << " ms into the round";
        EXPECT_EQ(s, due_at(t)) << t << " ms: stretch " << flow_stretch::number(*s);
        ++waits;
    });
    EXPECT_EQ(waits, 404);
    EXPECT_EQ(round, flow_stretches::round_ms);
    EXPECT_EQ(round, 34'850);
    ASSERT_EQ(flow_stretch::all.size(), 17u);
    EXPECT_EQ(flow_stretch::number(*flow_stretch::under_way()), 17) << "the last, until the next";

    // The next round begins with the first stretch again.
    setcolor(15);
    line(144, 266, 144, 256);
    EXPECT_EQ(flow_stretch::number(*flow_stretch::under_way()), 1);
}

TEST(FlowStretch, NoneOnceAPictureIsReadOrTheScreenIsText) {
    ASSERT_TRUE(fresh_graphics_machine());
    flow_stretch::watch();
    last_read::note("191.bmp");
    setcolor(4);
    line(236, 29, 246, 29);
    ASSERT_NE(flow_stretch::under_way(), nullptr);
    EXPECT_EQ(flow_stretch::number(*flow_stretch::under_way()), 8);
    last_read::note("58.bmp"); // the menu drawn over the diagram
    EXPECT_EQ(flow_stretch::under_way(), nullptr);
    setcolor(4);
    line(236, 29, 246, 29);
    ASSERT_NE(flow_stretch::under_way(), nullptr);
    restorecrtmode();
    EXPECT_EQ(flow_stretch::under_way(), nullptr);
}

// The first line of a stretch in another colour is no stretch: putting it back is not lighting it.
TEST(FlowStretch, TheFirstLinePutBackIsNoBeginning) {
    ASSERT_TRUE(fresh_graphics_machine());
    flow_stretch::watch();
    last_read::note("191.bmp");
    setcolor(10);
    line(144, 266, 144, 256);
    EXPECT_EQ(flow_stretch::under_way(), nullptr);
}

} // namespace
