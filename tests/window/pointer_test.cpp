// The mouse in a real window under Xvfb: a click on the picture is what the screen makes of it
// (a text page goes on, a menu item opens), as the window then shows it against the headless
// shots of the same screens; a click elsewhere types nothing.
#include "window_fixture.h"

#include <gtest/gtest.h>

using namespace window_testing;

namespace {

// The colours the flows turn the pipes' dots into and back: light green, white and red.
const std::vector<std::uint32_t> flows = {0x55FF55, 0xFFFFFF, 0xAA0000};

// At --scale 2 the window shows each dot of the 640 x 480 screen as 2 x 2 pixels.
std::pair<int, int> at_scale_2(int x, int y) {
    return {2 * x + 1, 2 * y + 1};
}

struct MenuClick {
    const char* name;
    int chosen;        // the item chosen first, by Downs from the first
    int item;          // the item clicked
    const char* opens; // "diagram", "legend", or "end": the run ends
    friend void PrintTo(const MenuClick& c, std::ostream* os) { *os << c.name; }
};

class MenuClickTest : public WindowTest, public ::testing::WithParamInterface<MenuClick> {};

// A click on the title page gives the menu; clicks off its items type nothing; a click on an
// item opens it from whichever item is chosen, Up or Down to it and then Enter; a click on
// the legend page gives the menu again.
TEST_P(MenuClickTest, AClickOnAnItemOpensIt) {
    const MenuClick& c = GetParam();
    headless("shot:" + (dir / "title.png").string() + " x shot:" + (dir / "chosen-1.png").string() +
             " down shot:" + (dir / "chosen-2.png").string() +
             " down shot:" + (dir / "chosen-3.png").string() + " esc");
    headless("x down enter shot:" + (dir / "legend.png").string() +
             " x enter shot:" + (dir / "diagram.png").string() + " esc");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "") << "the title page";
    const auto click = [&](int sx, int sy) {
        const auto [wx, wy] = at_scale_2(sx, sy);
        x->click(window, wx, wy);
    };
    click(320, 240);
    ASSERT_EQ(shows(window, read_shot(dir / "chosen-1.png")), "") << "the menu after a click";
    // Off the items: the black corner, between two bars, beside a bar, the marker.
    for (const auto& [sx, sy] : {std::pair{20, 460}, {301, 197}, {220, 147}, {410, 140}})
        click(sx, sy);
    for (int k = 1; k < c.chosen; ++k) x->type(window, {"Down"});
    const std::string chosen = "chosen-" + std::to_string(c.chosen) + ".png";
    ASSERT_EQ(shows(window, read_shot(dir / chosen)), "") << "the clicks off the items typed";
    click(301, 147 + 100 * (c.item - 1));
    const std::string opens = c.opens;
    if (opens == "end") {
        EXPECT_EQ(program->wait(patience), 0) << program->err();
        return;
    }
    if (opens == "diagram") {
        EXPECT_EQ(shows(window, read_shot(dir / "diagram.png"), flows), "") << "the diagram";
        return;
    }
    EXPECT_EQ(shows(window, read_shot(dir / "legend.png")), "") << "the legend";
    x->click(window, 100, 100);
    EXPECT_EQ(shows(window, read_shot(dir / "chosen-1.png")), "") << "the menu after a click";
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

INSTANTIATE_TEST_SUITE_P(Items, MenuClickTest,
                         ::testing::Values(MenuClick{"TheDiagram", 1, 1, "diagram"},
                                           MenuClick{"TheLegend", 1, 2, "legend"},
                                           MenuClick{"Exit", 1, 3, "end"},
                                           MenuClick{"TheDiagramFromBelow", 2, 1, "diagram"},
                                           MenuClick{"TheLegendFromBelow", 3, 2, "legend"},
                                           MenuClick{"TheDiagramFromTheLast", 3, 1, "diagram"},
                                           MenuClick{"ExitFromAbove", 2, 3, "end"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
