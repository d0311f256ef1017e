// The diagram and its animation on the screen: what is lit at chosen moments of a pass, the
// screen after a pass, the length of a pass, and the keys typed meanwhile, a flood of them too.
#include "support/run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <set>

using namespace testing_support;

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

class Diagram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.add_run_files();
        // The first wait after Enter is the animation's first look for a key: the diagram as
        // draw1 left it.
        drawn = graphics_dump_of(dir, "x,enter,dump:drawn.txt", "drawn.txt");
    }

    // At `ms` into the first pass exactly these segments differ from the drawn diagram, in
    // `colour`.
    void expect_lit(long ms, std::vector<Segment> segments, int colour) {
        const GraphicsDump d =
            graphics_dump_of(dir, "x,enter,wait:" + std::to_string(ms) + ",dump:t.txt", "t.txt");
        std::set<std::pair<int, int>> want;
        for (const Segment& s : segments)
            for (int y = std::min(s.y1, s.y2); y <= std::max(s.y1, s.y2); ++y)
                for (int x = std::min(s.x1, s.x2); x <= std::max(s.x1, s.x2); ++x)
                    want.insert({x, y});
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool lit = want.count({x, y}) > 0;
                const int expected = lit ? colour : drawn.at(x, y);
                if (d.at(x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "at " << ms << " ms, pixel (" << x << ", " << y << ") is "
                                  << d.at(x, y) << ", not " << expected;
            }
        EXPECT_EQ(wrong, 0) << ms << " ms";
    }

    TempDir dir;
    GraphicsDump drawn;
};

TEST_F(Diagram, ThePipesLieUnderTheSegmentsAndTheSweepsRectangleIsBlack) {
    for (int y = 75; y <= 134; ++y)
        for (int x = 359; x <= 417; ++x) ASSERT_EQ(drawn.at(x, y), 0) << x << ", " << y;
    const Segment pipes[] = {
        {144, 146, 144, 266}, {49, 145, 139, 145},  {100, 145, 100, 265}, {40, 86, 40, 266},
        {40, 78, 230, 78},    {190, 136, 230, 136}, {236, 31, 236, 56},   {236, 29, 356, 29},
        {358, 31, 358, 76},   {418, 138, 418, 193}, {420, 265, 420, 310}, {330, 310, 420, 310},
        {255, 309, 285, 309}, {252, 159, 252, 309}, {191, 138, 191, 278}, {161, 285, 191, 285}};
    for (const Segment& s : pipes)
        for (int y = s.y1; y <= s.y2; ++y)
            for (int x = s.x1; x <= s.x2; ++x) ASSERT_EQ(drawn.at(x, y), 10) << x << ", " << y;
}

TEST_F(Diagram, AtChosenMomentsOnlyTheStepsSegmentsAreLit) {
    // Run 1's first step; run 3's first step, three channels at once; run 4 in red; a step of
    // the sweep, both lines in light green; run 13; the very last step of the pass.
    expect_lit(75, {{144, 256, 144, 266}}, 15);
    expect_lit(3150 + 75, {{100, 145, 100, 155}, {72, 145, 72, 155}, {48, 145, 48, 155}}, 15);
    expect_lit(4950 + 2 * 150 + 10, {{91, 236, 91, 246}, {65, 236, 65, 246}, {40, 236, 40, 246}},
               4);
    expect_lit(15000 + 20 * 50 + 10, {{359, 85, 417, 85}, {359, 95, 417, 95}}, 10);
    expect_lit(15000 + 5 * 50 + 10, {{359, 80, 417, 80}}, 10); // the upper line not yet drawn
    expect_lit(28850 + 3 * 150 + 10, {{380, 310, 390, 310}}, 15);
    expect_lit(34849, {{161, 285, 166, 285}}, 15);
}

TEST_F(Diagram, APassTakes34850MsAndLeavesTheScreenAsTheDiagramWasDrawn) {
    // At the end of the pass the animation looks for a key: a dump then shows the whole pass.
    const GraphicsDump after = graphics_dump_of(dir, "x,enter,wait:34850,dump:a.txt", "a.txt");
    EXPECT_TRUE(after.rows == drawn.rows);
    const GraphicsDump two = graphics_dump_of(dir, "x,enter,wait:69700,dump:b.txt", "b.txt");
    EXPECT_TRUE(two.rows == drawn.rows);
}

TEST_F(Diagram, AKeyTypedDuringAPassWaitsForItsEnd) {
    // Typed at 1 s; at 34,849 ms the pass still runs (its last dash lit); at 34,850 ms the menu
    // has read the key (here Down: item 2; then Enter shows the legend).
    const GraphicsDump during =
        graphics_dump_of(dir, "x,enter,wait:1000,y,wait:33849,dump:d.txt", "d.txt");
    EXPECT_EQ(during.at(161, 285), 15);
    const RunResult r =
        run_headless(dir.path(), "x,enter,wait:1000,down,enter,wait:33860,dump:l.txt");
    EXPECT_EQ(r.status, 0);
    TextDump legend;
    EXPECT_TRUE(parse_text_dump(read_file(dir / "l.txt"), legend));
}

struct QuickCase {
    const char* name;
    const char* keys;       // after the pass has started at 0; a key typed at 1000 ms
    const char* as_without; // the key list whose dump, without --quick, is the same screen
    bool cut;               // the pass is cut short: without --quick it still runs
    friend void PrintTo(const QuickCase& c, std::ostream* os) { *os << c.name; }
};

class QuickDiagram : public Diagram, public ::testing::WithParamInterface<QuickCase> {};

// With --quick a key typed during a pass ends it when the step in hand ends (at 1050 ms, the
// 7th step's): the rest of the pass takes none of the program's time, and the menu reads the
// key there and then. Down is item 2 of the menu; Enter starts a pass, which at 1250 ms has run
// for 200 ms, as a pass started at 0 has at 200 ms.
TEST_P(QuickDiagram, AKeyDuringAPassIsReadAtOnce) {
    const QuickCase& c = GetParam();
    const GraphicsDump quick = graphics_dump_of(
        dir, std::string("x,enter,") + c.keys + ",dump:q.txt", "q.txt", {"--quick"});
    const GraphicsDump plain =
        graphics_dump_of(dir, std::string(c.as_without) + ",dump:p.txt", "p.txt");
    EXPECT_TRUE(quick.rows == plain.rows) << "not the screen of " << c.as_without;
    if (!c.cut) return;
    // Without --quick the same keys find the pass still running.
    const GraphicsDump slow =
        graphics_dump_of(dir, std::string("x,enter,") + c.keys + ",dump:s.txt", "s.txt");
    EXPECT_FALSE(slow.rows == plain.rows);
    EXPECT_EQ(slow.at(300, 140), drawn.at(300, 140)) << "the diagram, not the menu";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QuickDiagram,
    ::testing::Values(QuickCase{"Down", "wait:1000,down,wait:100", "x,down", true},
                      QuickCase{"Enter", "wait:1000,enter,wait:250", "x,enter,wait:200", true},
                      // Up to the end of the step the pass runs as it does without --quick.
                      QuickCase{"BeforeTheStepEnds", "wait:1000,down,wait:49", "x,enter,wait:1049",
                                false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Diagram, WithQuickEscDuringAPassEndsTheRunAtOnce) {
    // At 1100 ms the run is over, in text mode again; without --quick the pass still runs.
    const RunResult quick = run_program(dir.path(), {"--quick", "--headless", "--keys",
                                                     "x,enter,wait:1000,esc,wait:100,dump:q.txt"});
    EXPECT_EQ(quick.status, 0) << quick.err;
    EXPECT_EQ(read_file(dir / "q.txt").substr(0, 10), "text 80x25");
    const RunResult plain = run_headless(dir.path(), "x,enter,wait:1000,esc,wait:100,dump:p.txt");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(read_file(dir / "p.txt").substr(0, 10), "text 80x25");
}

TEST_F(Diagram, EnterDuringAPassStartsTheAnimationAgainAndEscEndsTheRun) {
    // Enter: after the pass the menu reads it and draws the diagram again; 100 ms into the new
    // pass run 1's first dash is lit.
    const GraphicsDump again =
        graphics_dump_of(dir, "x,enter,wait:1000,enter,wait:33950,dump:e.txt", "e.txt");
    EXPECT_EQ(again.at(144, 260), 15);
    EXPECT_EQ(again.at(300, 140), drawn.at(300, 140)); // the diagram, not the menu's bar
    const RunResult r = run_headless(dir.path(), "x,enter,wait:1000,esc,wait:40000,dump:end.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir / "end.txt").substr(0, 10), "text 80x25");
}

TEST_F(Diagram, AKeyWaitingWhenTheDiagramIsDrawnMeansNoPass) {
    // The key is there before the first look: the menu comes back at once, at time 0.
    const GraphicsDump d = graphics_dump_of(dir, "x,enter,y,dump:m.txt", "m.txt");
    EXPECT_EQ(d.at(300, 140), 7); // the menu's first bar
    EXPECT_EQ(d.at(225, 125), 2);
}

// Keys typed by the thousand during a pass fill the keyboard buffer (256 keys); the rest are
// dropped, and each flood is told in one line with its count once the program reads again.
struct Flood {
    const char* name;
    std::string keys;
    std::string err; // standard error, whole
    friend void PrintTo(const Flood& c, std::ostream* os) { *os << c.name; }
};

std::string keys_x(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ",x";
    return s;
}

std::string dropped(const char* count) {
    return std::string("npp-mnemo: keyboard buffer full (256 keys): ") + count + " dropped\n";
}

class Floods : public ::testing::TestWithParam<Flood> {};

TEST_P(Floods, EachIsToldInOneLineWithItsCount) {
    TempDir dir;
    dir.add_run_files();
    const RunResult r = run_headless(dir.path(), GetParam().keys);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, GetParam().err);
}

// All typed 100 ms into the pass, in the first of its delays that follows; the menu reads the
// 256 kept after the pass. A second pass is started 40 s on, and floods again. Esc among the
// keys ends the run with the rest of the flood unread.
INSTANTIATE_TEST_SUITE_P(
    Diagram, Floods,
    ::testing::Values(
        Flood{"ThreeThousandKeys", "x,enter,wait:100" + keys_x(3000), dropped("2744 keys")},
        Flood{"OneKeyTooMany", "x,enter,wait:100" + keys_x(257), dropped("1 key")},
        Flood{"ExactlyFull", "x,enter,wait:100" + keys_x(256), ""},
        Flood{"TwoFloodsWithReadsBetween",
              "x,enter,wait:100" + keys_x(300) + ",wait:40000,enter,wait:100" + keys_x(500),
              dropped("44 keys") + dropped("244 keys")},
        Flood{"EndedByEscWithTheFloodUnread", "x,enter,wait:100,esc" + keys_x(300),
              dropped("45 keys")}),
    [](const ::testing::TestParamInfo<Flood>& i) { return i.param.name; });

} // namespace
