// The mouse in a real window under Xvfb: a click on the picture is what the screen makes of it
// (a text page goes on, a menu item opens), as the window then shows it against the headless
// shots of the same screens; a click elsewhere types nothing. On the diagram the pointer on a
// number names it beside it, read as a person reads it (Tesseract's OCR), and nothing elsewhere.
#include "ocr.h"
#include "window_fixture.h"

#include "support/background.h"

#include "pc/driver_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace window_testing;

namespace {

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

// What the window draws of its own: the smallest rectangle that holds every pixel in none of
// the VGA's colours, which are all that the picture has at a whole scale.
Area own_pixels(const Picture& shown) {
    int left = shown.width, top = shown.height, right = 0, bottom = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::uint32_t c = shown.at(x, y);
            if (std::find(std::begin(driver_format::vga_palette),
                          std::end(driver_format::vga_palette),
                          c) != std::end(driver_format::vga_palette))
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    if (right == 0) return {};
    return {left, top, right - left, bottom - top};
}

// The diagram's nine numbers: the element in English and the top-left corner of its digit on
// the screen, 10 x 14 pixels of yellow.
struct Number {
    const char* en;
    int x, y;
};
const Number numbers[] = {
    {"turbine", 328, 98},     {"generator", 485, 70},        {"condenser", 378, 206},
    {"condensate", 378, 246}, {"feed pump", 302, 326},       {"circulation pump", 117, 292},
    {"reactor", 65, 20},      {"working channels", 52, 205}, {"steam generator", 270, 96}};

// Places of the diagram that name nothing: black, a pipe, the generator's G (yellow, but no
// number), and beside a number just beyond its reach.
const std::pair<int, int> away[] = {
    {600, 440}, {144, 200}, {490, 105}, {328 + 10 + 8, 98 + 7}, {65 + 5, 20 + 14 + 8}};

// The pointer on each number names it beside the pointer, its English name last, until it leaves;
// nowhere else, nor on the menu, does anything of the window's own show. The diagram comes under
// a pointer that rests on a number's place with its tip.
TEST_F(WindowTest, ThePointerOnEachNumberOfTheDiagramNamesIt) {
    const std::string missing = missing_reader();
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 1));
    const auto [mx, my] = at_scale_2(numbers[0].x + 5, numbers[0].y + 7);
    x->point(window, mx, my);
    EXPECT_EQ(shows(window, read_shot(dir / "menu.png")), "") << "the menu names nothing";
    x->type(window, {"Return"});
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.en);
        const auto [px, py] = at_scale_2(n.x + 5, n.y + 7);
        x->point(window, px, py);
        std::string words;
        Area tip;
        const bool named = eventually([&] {
            const Picture shown = x->capture(window);
            tip = own_pixels(shown);
            if (tip.w == 0) return false;
            words = words_in(shown, tip);
            return words_of(words).ends_with(words_of(n.en));
        });
        EXPECT_TRUE(named) << "the tip reads \"" << words << "\"";
        const int gap =
            std::max({tip.x - px, px - (tip.x + tip.w), tip.y - py, py - (tip.y + tip.h)});
        EXPECT_LE(gap, 40) << "the tip is " << gap << " pixels from the pointer";
    }
    for (const auto& [ax, ay] : away) {
        const auto [px, py] = at_scale_2(ax, ay);
        x->point(window, px, py);
        Area left;
        EXPECT_TRUE(eventually([&] {
            left = own_pixels(x->capture(window));
            return left.w == 0;
        })) << "at "
            << ax << ", " << ay << " something shows at " << left.x << ", " << left.y;
    }
}

} // namespace
