// A whole run as a person would make it, in one script: the title page, the menu, item 1 with
// its animation, item 2 with the legend, and Esc; each stage's screen checked as it is reached.
#include "support/run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(FullRun, TitleMenuAnimationLegendAndEsc) {
    TempDir dir;
    dir.add_run_files();
    const RunResult r = run_headless(dir.path(),
                                     "shot:1-title.png,dump:1.txt,"      // the title page
                                     "enter,shot:2-menu.png,dump:2.txt," // the menu, item 1
                                     "enter,wait:16000,shot:3-flow.png,dump:3.txt,"  // the sweep
                                     "x,wait:20000,down,shot:4-menu.png,dump:4.txt," // item 2
                                     "enter,shot:5-legend.png,dump:5.txt,"           // the legend
                                     "x,shot:6-menu.png,dump:6.txt," // the menu again
                                     "esc,dump:7.txt");              // text mode 2, blank
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto kind = [&](int n) {
        return read_file(dir / (std::to_string(n) + ".txt")).substr(0, 16);
    };
    EXPECT_EQ(kind(1).substr(0, 10), "text 80x25");
    EXPECT_EQ(kind(5).substr(0, 10), "text 80x25");
    EXPECT_EQ(kind(7).substr(0, 10), "text 80x25");
    for (int n : {2, 3, 4, 6}) EXPECT_EQ(kind(n), "graphics 640x480") << n;

    TextDump title, legend;
    ASSERT_TRUE(parse_text_dump(read_file(dir / "1.txt"), title));
    EXPECT_EQ(title.text[7].rfind(std::string(32, ' ') + "КУРСОВА РОБОТА", 0), 0u);
    ASSERT_TRUE(parse_text_dump(read_file(dir / "5.txt"), legend));
    EXPECT_EQ(legend.text[0].rfind("  1-турбына ", 0), 0u);

    GraphicsDump menu, flow, menu2, menu3;
    ASSERT_TRUE(parse_graphics_dump(read_file(dir / "2.txt"), menu));
    ASSERT_TRUE(parse_graphics_dump(read_file(dir / "3.txt"), flow));
    ASSERT_TRUE(parse_graphics_dump(read_file(dir / "4.txt"), menu2));
    ASSERT_TRUE(parse_graphics_dump(read_file(dir / "6.txt"), menu3));
    EXPECT_EQ(menu.at(300, 140), 7);       // the bars
    EXPECT_NE(flow.at(300, 140), 7);       // the diagram over them
    EXPECT_EQ(flow.at(380, 95), 10);       // 16 s into the pass: the sweep's lower line on row 95
    EXPECT_EQ(flow.at(380, 85), 10);       // and the upper one ten rows above it
    EXPECT_TRUE(menu3.rows == menu.rows);  // every preparation alike, item 1 selected
    EXPECT_FALSE(menu2.rows == menu.rows); // item 2 selected there
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(std::filesystem::exists(dir / (std::to_string(n) + "-" +
                                                   (n == 1   ? "title"
                                                    : n == 3 ? "flow"
                                                    : n == 5 ? "legend"
                                                             : "menu") +
                                                   ".png")));
    if (const char* keep = std::getenv("NPP_KEEP_SHOTS"))
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".png")
                std::filesystem::copy_file(e.path(),
                                           std::filesystem::path(keep) / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
}
