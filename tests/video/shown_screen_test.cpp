// Which screen is shown, as the window and the page both read it, from the program's own
// screens as the headless display shows them; and the keys a click on each types.
#include "video/shown_screen.h"

#include "pc/key_codes.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;
using shown_screen::Kind;
using shown_screen::Screen;

namespace {

render::Image image_of(const Picture& p) {
    return {p.width, p.height, p.rgb};
}

struct Shown {
    const char* name;
    const char* keys;    // to it, headless, from the start
    vga::Mode mode;      // as the shot is
    const char* picture; // the picture the program read last
    Screen screen;
};

// The screens of a run, each its own shot.
const Shown screens[] = {
    {"title", "", vga::Mode::text, "", {Kind::title}},
    {"menu", "x", vga::Mode::graphics, "58.bmp", {Kind::menu, 1}},
    {"menu-item-2", "x down", vga::Mode::graphics, "58.bmp", {Kind::menu, 2}},
    {"menu-item-3", "x up", vga::Mode::graphics, "58.bmp", {Kind::menu, 3}},
    {"legend", "x down enter", vga::Mode::text, "58.bmp", {Kind::legend}},
    {"menu-again", "x down enter x", vga::Mode::graphics, "58.bmp", {Kind::menu, 1}},
    {"diagram", "x enter wait:3000", vga::Mode::graphics, "191.bmp", {Kind::diagram}},
};

TEST(ShownScreen, TellsEachScreenOfARunAndTheMenusChosenItem) {
    TempDir dir;
    dir.add_run_files();
    for (const Shown& s : screens) {
        const std::string shot = (dir / (std::string(s.name) + ".png")).string();
        const RunResult r = run_headless(dir.path(), std::string(s.keys) + " shot:" + shot);
        ASSERT_EQ(r.status, 0) << r.err;
        Picture p;
        ASSERT_TRUE(read_png(shot, p)) << shot;
        EXPECT_EQ(shown_screen::of(s.mode, image_of(p), s.picture, false), s.screen) << s.name;
        // A picture named with its directory is the same picture; the end is the end.
        EXPECT_EQ(shown_screen::of(s.mode, image_of(p), std::string("/data/") + s.picture, false),
                  s.picture[0] ? s.screen : Screen{Kind::legend})
            << s.name;
        EXPECT_EQ(shown_screen::of(s.mode, image_of(p), s.picture, true), Screen{Kind::ended})
            << s.name;
    }
}

TEST(ShownScreen, GraphicsWithoutAKnownPictureIsTheStart) {
    const render::Image black{vga::width, vga::height,
                              std::vector<std::uint32_t>(vga::width * vga::height)};
    EXPECT_EQ(shown_screen::of(vga::Mode::graphics, black, "", false), Screen{Kind::starting});
    EXPECT_EQ(shown_screen::of(vga::Mode::graphics, black, "other.bmp", false),
              Screen{Kind::starting});
    // The menu being drawn, its marker not yet there: no item chosen.
    EXPECT_EQ(shown_screen::of(vga::Mode::graphics, black, "58.bmp", false),
              (Screen{Kind::menu, 0}));
}

struct Click {
    const char* name;
    Screen screen;
    int x, y;
    std::vector<keyboard::Key> keys;
};

using namespace key_codes;

// The middle of each item's bar, its corners, and places beside them.
const Click clicks[] = {
    {"TitlePage", {Kind::title}, 360, 200, {enter}},
    {"LegendPage", {Kind::legend}, 0, 0, {enter}},
    {"ChosenItem", {Kind::menu, 2}, 301, 247, {enter}},
    {"ItemBelow", {Kind::menu, 1}, 301, 347, {down, down, enter}},
    {"ItemAbove", {Kind::menu, 3}, 301, 147, {up, up, enter}},
    {"NextItemUp", {Kind::menu, 3}, 301, 247, {up, enter}},
    {"BarsTopLeftCorner", {Kind::menu, 1}, 225, 225, {down, enter}},
    {"BarsBottomRightCorner", {Kind::menu, 1}, 377, 370, {down, down, enter}},
    {"LeftOfABar", {Kind::menu, 1}, 224, 147, {}},
    {"BelowABar", {Kind::menu, 1}, 301, 171, {}},
    {"TheMarker", {Kind::menu, 1}, 410, 140, {}},
    {"NoItemChosen", {Kind::menu, 0}, 301, 147, {}},
    {"Diagram", {Kind::diagram}, 301, 147, {}},
    {"Starting", {Kind::starting}, 301, 147, {}},
    {"Ended", {Kind::ended}, 301, 147, {}},
};

// Keys as getch gives them: "0 80, 13" for Down and Enter.
std::string codes(const std::vector<keyboard::Key>& keys) {
    std::string s;
    for (const keyboard::Key& k : keys)
        s += (s.empty() ? "" : ", ") + std::string(k.extended ? "0 " : "") + std::to_string(k.code);
    return s;
}

TEST(ShownScreen, AClickTypesWhatAPersonWouldType) {
    for (const Click& c : clicks)
        EXPECT_EQ(codes(shown_screen::click(c.screen, c.x, c.y)), codes(c.keys)) << c.name;
}

} // namespace
