// The flow animation's calls, against the runs of a pass written down here as data: their
// order, colours, delays, segments, and the counts and time of one pass.
#include "recording_platform.h"

#include "animation.h"

#include <gtest/gtest.h>

#include <functional>

using recording::Call;
using recording::log;

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

// An ordinary run: a dash lit in `color` for `delay_ms`, then put back in light green.
struct Run {
    int color, delay_ms, start, step, steps;
    std::vector<std::function<Segment(int)>> segments;
};

// The runs of a pass, by their first value of i, its change and the number of steps.
std::vector<Run> ordinary_runs() {
    using S = Segment;
    return {
        {15, 150, 266, -10, 12, {[](int i) {
             return S{144, i, 144, i - 10};
         }}},
        {15, 150, 139, -10, 9, {[](int i) {
             return S{i, 145, i - 10, 145};
         }}},
        {15,
         150,
         145,
         10,
         12,
         {[](int i) {
              return S{100, i, 100, i + 10};
          },
          [](int i) {
              return S{72, i, 72, i + 10};
          },
          [](int i) {
              return S{48, i, 48, i + 10};
          }}},
        {4,
         150,
         256,
         -10,
         18,
         {[](int i) {
              return S{91, i, 91, i + 10};
          },
          [](int i) {
              return S{65, i, 65, i + 10};
          },
          [](int i) {
              return S{40, i, 40, i + 10};
          }}},
        {4, 150, 40, 10, 19, {[](int i) {
             return S{i, 78, i + 10, 78};
         }}},
        {15, 150, 220, -10, 4, {[](int i) {
             return S{i, 136, i + 10, 136};
         }}},
        {4, 150, 56, -5, 5, {[](int i) {
             return S{236, i, 236, i - 5};
         }}},
        {4, 150, 236, 10, 12, {[](int i) {
             return S{i, 29, i + 10, 29};
         }}},
        {4, 150, 31, 5, 9, {[](int i) {
             return S{358, i, 358, i + 5};
         }}},
        // the sweep stands here
        {4, 100, 138, 5, 11, {[](int i) {
             return S{418, i, 418, i + 5};
         }}},
        {15, 100, 265, 5, 9, {[](int i) {
             return S{420, i, 420, i + 5};
         }}},
        {15, 150, 420, -10, 9, {[](int i) {
             return S{i, 310, i - 10, 310};
         }}},
        {15, 150, 285, -10, 3, {[](int i) {
             return S{i, 309, i - 10, 309};
         }}},
        {15, 100, 309, -10, 15, {[](int i) {
             return S{252, i, 252, i - 10};
         }}},
        {15, 150, 138, 10, 14, {[](int i) {
             return S{191, i, 191, i + 10};
         }}},
        {15, 100, 191, -5, 6, {[](int i) {
             return S{i, 285, i - 5, 285};
         }}},
    };
}

// The calls of one pass as the runs above and the sweep describe them.
std::vector<Call> expected_pass() {
    std::vector<Call> out;
    const auto setc = [&](int c) { out.push_back({Call::setcolor, c, 0, 0, 0, 0}); };
    const auto draw = [&](const Segment& s) {
        out.push_back({Call::line, s.x1, s.y1, s.x2, s.y2, 0});
    };
    const auto wait = [&](int ms) { out.push_back({Call::delay, ms, 0, 0, 0, 0}); };
    const auto runs = ordinary_runs();
    const auto run = [&](const Run& r) {
        for (int n = 0, i = r.start; n < r.steps; ++n, i += r.step) {
            setc(r.color);
            for (const auto& s : r.segments) draw(s(i));
            wait(r.delay_ms);
            setc(10);
            for (const auto& s : r.segments) draw(s(i));
        }
    };
    for (int n = 0; n < 9; ++n) run(runs[n]);
    // Four descents of the lower line: rows 75..134, then three times 76..134; the upper line
    // ten rows above it once the lower one is below row 85.
    for (int descent = 0; descent < 4; ++descent) {
        for (int i = descent == 0 ? 0 : 1; i <= 59; ++i) {
            setc(10);
            if (i > 10) draw({359, i + 65, 417, i + 65});
            draw({359, i + 75, 417, i + 75});
            wait(50);
            setc(0);
            draw({359, i + 75, 417, i + 75});
            if (i > 10) draw({359, i + 65, 417, i + 65});
        }
    }
    for (std::size_t n = 9; n < runs.size(); ++n) run(runs[n]);
    return out;
}

void run_animation(int passes) {
    log = {};
    log.passes_before_key = passes;
    flow();
}

bool same_call(const Call& a, const Call& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

TEST(Flow, OnePassMakesTheCallsOfItsRunsInOrder) {
    run_animation(1);
    const auto want = expected_pass();
    ASSERT_EQ(log.calls.front().kind, Call::kbhit);
    ASSERT_EQ(log.calls.back().kind, Call::kbhit);
    ASSERT_EQ(log.calls.size(), want.size() + 2);
    for (std::size_t n = 0; n < want.size(); ++n)
        ASSERT_TRUE(same_call(log.calls[n + 1], want[n])) << "call " << n;
}

TEST(Flow, APassHoldsItsWaitsAndCalls) {
    run_animation(1);
    int setcolors = 0, lines = 0, delays = 0;
    for (const Call& c : log.calls) {
        setcolors += c.kind == Call::setcolor;
        lines += c.kind == Call::line;
        delays += c.kind == Call::delay;
    }
    EXPECT_EQ(setcolors, 808);
    EXPECT_EQ(lines, 1320);
    EXPECT_EQ(delays, 404);
    EXPECT_EQ(log.clock_ms, 34850);
}

TEST(Flow, AKeyIsLookedForBeforeEveryPassAndNeverRead) {
    const struct {
        int passes;
        long clock_ms;
    } cases[] = {{0, 0}, {1, 34850}, {3, 3 * 34850}};
    for (const auto& c : cases) {
        run_animation(c.passes);
        EXPECT_EQ(log.kbhit_calls, c.passes + 1);
        EXPECT_EQ(log.clock_ms, c.clock_ms);
        if (c.passes == 0) {
            EXPECT_EQ(log.calls.size(), 1u); // a key already waiting: no pass
        }
    }
}

} // namespace
