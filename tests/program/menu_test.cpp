// The menu as a person sees it: where the two markers stand after each key, the screen under
// them, and the ways out of the key loop.
#include "support/run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.add_run_files();
        marker = marker_image(dir / "58.bmp");
        // The first menu, item 1 selected: without the markers at row 110 it is the screen
        // as the preparation left it.
        base = graphics_dump_of(dir, "x,dump:base.txt", "base.txt");
        put_markers(base, 110);
    }

    // Puts (or takes off: it is XOR) both markers at row y of a dump.
    void put_markers(GraphicsDump& d, int y) const {
        for (const int left : {140, 380})
            for (int r = 0; r < 61; ++r)
                for (int k = 0; k < 61; ++k) {
                    char& c =
                        d.rows[static_cast<std::size_t>(y + r)][static_cast<std::size_t>(left + k)];
                    const int v = (c <= '9' ? c - '0' : c - 'A' + 10) ^ marker[r][k];
                    c = "0123456789ABCDEF"[v];
                }
    }

    // The dump shows the prepared menu with both markers at row y, and nothing else.
    void expect_markers_at(GraphicsDump d, int y, const std::string& keys) const {
        put_markers(d, y);
        int wrong = 0;
        for (int row = 0; row < 480; ++row)
            if (d.rows[row] != base.rows[row]) ++wrong;
        EXPECT_EQ(wrong, 0) << keys << ": markers not at row " << y << " alone";
    }

    // Runs the watched build of the program with one of its settings in the environment.
    RunResult run_watched(const char* setting, const std::string& value,
                          const std::string& keys) const {
        ::setenv(setting, value.c_str(), 1);
        const RunResult r =
            run_program(dir.path(), {"--headless", "--keys", keys}, "", NPP_WATCHED_BINARY);
        ::unsetenv(setting);
        return r;
    }

    TempDir dir;
    std::array<std::array<int, 61>, 61> marker{};
    GraphicsDump base;
};

TEST_F(Menu, APreparationLeavesTheMarkersPlaceBlackAndTheMarkerIsTheEmblem) {
    int lit = 0;
    for (int y = 100; y <= 160; ++y)
        for (int x = 140; x <= 200; ++x) EXPECT_EQ(base.at(x, y), 0) << x << ", " << y;
    for (const auto& row : marker)
        for (const int v : row) lit += v != 0;
    EXPECT_GT(lit, 200) << "the emblem should show";
    // The bars in light grey, outlined in green.
    EXPECT_EQ(base.at(225, 125), 2);
    EXPECT_EQ(base.at(300, 130), 7);
    EXPECT_EQ(base.at(377, 370), 2);
}

TEST_F(Menu, KeysMoveTheMarkersCyclically) {
    const struct {
        const char* keys;
        int row;
    } cases[] = {
        {"", 110},         {"down", 210},  {"up", 310}, {"down,down", 310}, {"down,down,down", 110},
        {"up,up,up", 110}, {"up,up", 210}, {"H", 310},  {"P", 210},         {"P,P,P,P", 210},
        {"h", 110},        {"p", 110},     {"x", 110},  {"right", 110},     {"down,left,f1,1", 210},
    };
    for (const auto& c : cases) {
        const std::string keys = std::string("x,") + c.keys + (*c.keys ? "," : "") + "dump:m.txt";
        expect_markers_at(graphics_dump_of(dir, keys, "m.txt"), c.row, keys);
    }
}

TEST_F(Menu, AKeyThatDoesNothingLeavesTheScreenAsItWas) {
    for (const char* key : {"x", "h", "p", "right", "f10", "space", "Я"}) {
        const std::string keys = std::string("x,down,dump:before.txt,") + key + ",dump:after.txt";
        run_headless(dir.path(), keys);
        EXPECT_EQ(read_file(dir / "before.txt"), read_file(dir / "after.txt")) << key;
    }
}

TEST_F(Menu, EnterOnItemThreeAndEscEndTheRunInTextMode) {
    for (const char* keys : {"x,up,enter", "x,esc", "x,down,esc", "x,up,esc"}) {
        const RunResult r =
            run_headless(dir.path(), std::string(keys) + ",dump:end.txt,shot:end.png");
        EXPECT_EQ(r.status, 0) << keys;
        TextDump d;
        ASSERT_TRUE(parse_text_dump(read_file(dir / "end.txt"), d)) << keys;
        EXPECT_EQ(d.cursor_row, 1);
        EXPECT_EQ(d.cursor_col, 1);
        for (const auto& row : d.text) EXPECT_EQ(row, std::string(80, ' ')) << keys;
    }
}

TEST_F(Menu, TheMarkersAreOffTheScreenWhenTheRunEnds) {
    // The screen as the marker image is released, right before graphics are closed.
    for (const char* keys :
         {"x,up,enter", "x,esc", "x,down,esc", "x,up,esc", "x,down,down,down,esc"}) {
        const RunResult r = run_watched("NPP_TEST_DUMP_AT_FREE", (dir / "last.txt").string(), keys);
        EXPECT_EQ(r.status, 0) << keys;
        GraphicsDump last;
        ASSERT_TRUE(parse_graphics_dump(read_file(dir / "last.txt"), last)) << keys;
        EXPECT_TRUE(last.rows == base.rows) << keys << ": the menu without its markers";
    }
}

TEST_F(Menu, EveryReturnToTheMenuPreparesItAfreshWithItemOneSelected) {
    // After the legend page, and after the animation (the key typed during the pass reaches
    // the fresh menu: here Down, so item 2).
    expect_markers_at(graphics_dump_of(dir, "x,down,enter,x,dump:m.txt", "m.txt"), 110,
                      "after legend");
    expect_markers_at(graphics_dump_of(dir, "x,enter,wait:500,y,wait:40000,dump:m.txt", "m.txt"),
                      110, "after animation");
    expect_markers_at(graphics_dump_of(dir, "x,enter,wait:500,down,wait:40000,dump:m.txt", "m.txt"),
                      210, "Down during the animation");
    expect_markers_at(graphics_dump_of(dir, "x,enter,wait:500,up,wait:40000,dump:m.txt", "m.txt"),
                      310, "Up during the animation");
    expect_markers_at(
        graphics_dump_of(dir, "x,enter,wait:500,down,wait:10,down,wait:40000,dump:m.txt", "m.txt"),
        310, "two Downs during the animation, in order");
}

TEST_F(Menu, WithoutMemoryForTheMarkerTheMenuGoesOnWithoutMarkers) {
    const auto run = [&](const std::string& keys) {
        return run_watched("NPP_TEST_MALLOC", "fail", keys);
    };
    EXPECT_EQ(run("x,down,dump:m.txt").status, 0);
    GraphicsDump d;
    ASSERT_TRUE(parse_graphics_dump(read_file(dir / "m.txt"), d));
    // No markers anywhere; the emblem was not cut out, so it still stands in the background.
    for (int y = 210; y <= 270; ++y)
        for (int x = 140; x <= 200; ++x) ASSERT_EQ(d.at(x, y), 0);
    EXPECT_EQ(d.at(225, 125), 2);
    // Down still selected item 2, so Enter shows the legend; Esc ends the run.
    const RunResult r = run("x,down,enter,dump:legend.txt,x,esc");
    EXPECT_EQ(r.status, 0);
    TextDump legend;
    EXPECT_TRUE(parse_text_dump(read_file(dir / "legend.txt"), legend));
}

TEST_F(Menu, AThousandVisitsToItemsOneAndTwoHoldOneMarkerImageAtATime) {
    std::string keys = "x";
    for (int n = 0; n < 1000; ++n) keys += ",enter,y,down,enter,x"; // item 1 ended at once; item 2
    keys += ",esc";
    const RunResult r = run_watched("NPP_TEST_MALLOC", "count", keys);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("malloc: most 1 held 0"), std::string::npos) << r.err.substr(0, 400);
}

} // namespace
