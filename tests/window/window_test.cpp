// The program in a real window under Xvfb, as a person meets it: what the window shows against
// the headless shots of the same moments, the keys it reads, and how the run ends.
#include "screen_check.h"
#include "window_fixture.h"
#include "x_proxy.h"
#include "x_session.h"

#include "support/background.h"
#include "support/png_file.h"
#include "support/run.h"
#include "support/sanitizer.h"

#include "cp866.h"
#include "pc/driver_format.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

using namespace testing_support;
using namespace window_testing;
using std::chrono::milliseconds;

namespace {

const std::string failed_start = "Помилка графiчного режиму типу:Graphics hardware not detected\n"
                                 "Натиснiть будь-яку клавiшу для виходу";

// The character in a column of a dump's row of text.
char32_t character(const std::string& utf8_row, int col) {
    std::size_t i = 0;
    char32_t u = 0;
    for (int c = 0; c <= col && i < utf8_row.size(); ++c) u = cp866::next_utf8(utf8_row, i);
    return u;
}

// On a laptop's screen, where no whole scale of 640 x 480 but 1 fits with a title bar.
class LaptopTest : public WindowTest {
  protected:
    LaptopTest() { screen = {1366, 768}; }
};

// The run's first screens: the window shows each as the headless shot of the same moment, and
// Esc on the menu ends the run with status 0.
TEST_F(WindowTest, ShowsEachScreenAsTheHeadlessShotDoes) {
    struct Moment {
        const char* name;
        std::vector<std::string> keys; // typed before it, as xdotool names them
        const char* headless_keys;     // the same, as the headless list names them
    };
    const Moment moments[] = {
        {"title", {}, ""},
        {"menu", {"Return"}, "enter"},
        {"menu-item-2", {"Down"}, "down"},
        {"menu-item-3", {"Down"}, "down"},
        {"menu-item-1", {"Down"}, "down"},
        {"menu-item-3-again", {"Up"}, "up"},
    };
    std::string list;
    for (const Moment& m : moments)
        list += std::string(m.headless_keys) + " shot:" + (dir / m.name).string() + ".png ";
    headless(list + "esc");

    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        if (!m.keys.empty()) x->type(window, m.keys);
        EXPECT_EQ(shows(window, read_shot(dir / (std::string(m.name) + ".png"))), "");
    }
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// The desktop's work area, the screen less its panels, as a window manager publishes it; none
// (0 x 0): the whole screen, as SDL takes it then.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

struct WindowSize {
    const char* name;
    std::pair<int, int> screen;
    Area work_area;
    std::vector<std::string> args;
    int width, height;
    std::pair<int, int> place; // the window's top left corner
    std::string err;
    friend void PrintTo(const WindowSize& c, std::ostream* os) { *os << c.name; }
};

class WindowSizeTest : public WindowTest, public ::testing::WithParamInterface<WindowSize> {
  protected:
    WindowSizeTest() { screen = GetParam().screen; }
};

// The window opens at the largest 4:3 size that fits the work area with a title bar: a whole
// scale of 640 x 480 on a 1280 x 1024 screen, 968 x 726 on a 1366 x 768 one, where the picture
// is scaled crisply. --scale N asks for a whole scale: taken when it fits, else that largest
// size is, and a line says so. Text mode fills it at 4:3. It opens centred in the work area,
// whole, with room for a title bar: a window manager puts the top of the frame where the
// window's top is asked for, and without one the 40 rows kept for it are below the window.
TEST_P(WindowSizeTest, OpensAtItsSizeAndPlaceShowingTheTitlePage) {
    const WindowSize& c = GetParam();
    Area area = c.work_area;
    if (area.width > 0)
        x->set_work_area(area.x, area.y, area.width, area.height);
    else
        area = {0, 0, screen.first, screen.second};
    headless("shot:" + (dir / "title.png").string());
    const unsigned long window = start(c.args);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    EXPECT_EQ(shows(window, read_shot(dir / "title.png")), "");
    EXPECT_EQ(x->size(window), (std::pair{c.width, c.height}));
    const auto [left, top] = x->position(window);
    EXPECT_EQ(std::pair(left, top), c.place);
    EXPECT_TRUE(left >= area.x && top >= area.y && left + c.width <= area.x + area.width &&
                top + c.height <= area.y + area.height)
        << "not inside the work area";
    EXPECT_EQ(program->err(), c.err);
}

constexpr std::pair<int, int> large{1280, 1024}, laptop{1366, 768};
// A 30-row panel at the bottom; one at the top and a 64-column dock on the left; a work area
// smaller than 640 x 480 with its title bar.
constexpr Area bottom_panel{0, 0, 1366, 738}, top_and_left{64, 30, 1302, 738}, tiny{0, 0, 800, 480};

INSTANTIATE_TEST_SUITE_P(
    Scales, WindowSizeTest,
    ::testing::Values(
        WindowSize{"Default", large, {}, {}, 1280, 960, {0, 12}, ""},
        WindowSize{"Scale1", large, {}, {"--scale", "1"}, 640, 480, {320, 252}, ""},
        WindowSize{"Scale2", large, {}, {"--scale", "2"}, 1280, 960, {0, 12}, ""},
        WindowSize{"Scale3",
                   large,
                   {},
                   {"--scale", "3"},
                   1280,
                   960,
                   {0, 12},
                   "npp-mnemo: --scale 3 does not fit the desktop's work area (1280 x 1024): the "
                   "window opens at 1280 x 960\n"},
        WindowSize{"Scale16",
                   large,
                   {},
                   {"--scale=16"},
                   1280,
                   960,
                   {0, 12},
                   "npp-mnemo: --scale 16 does not fit the desktop's work area (1280 x 1024): "
                   "the window opens at 1280 x 960\n"},
        // 728 rows under the title bar: 242 units of 4 x 3.
        WindowSize{"LaptopDefault", laptop, {}, {}, 968, 726, {199, 1}, ""},
        WindowSize{"LaptopScale1", laptop, {}, {"--scale", "1"}, 640, 480, {363, 124}, ""},
        WindowSize{"LaptopScale2",
                   laptop,
                   {},
                   {"--scale", "2"},
                   968,
                   726,
                   {199, 1},
                   "npp-mnemo: --scale 2 does not fit the desktop's work area (1366 x 768): the "
                   "window opens at 968 x 726\n"},
        // 698 rows above the panel under the title bar: 232 units.
        WindowSize{"PanelDefault", laptop, bottom_panel, {}, 928, 696, {219, 1}, ""},
        WindowSize{"PanelScale1", laptop, bottom_panel, {"--scale", "1"}, 640, 480, {363, 109}, ""},
        WindowSize{"PanelScale2",
                   laptop,
                   bottom_panel,
                   {"--scale", "2"},
                   928,
                   696,
                   {219, 1},
                   "npp-mnemo: --scale 2 does not fit the desktop's work area (1366 x 738): the "
                   "window opens at 928 x 696\n"},
        WindowSize{"TopAndLeftDefault", laptop, top_and_left, {}, 928, 696, {251, 31}, ""},
        WindowSize{
            "TopAndLeftScale1", laptop, top_and_left, {"--scale", "1"}, 640, 480, {395, 139}, ""},
        // 440 rows: 146 units.
        WindowSize{"TinyScale1",
                   laptop,
                   tiny,
                   {"--scale", "1"},
                   584,
                   438,
                   {108, 1},
                   "npp-mnemo: --scale 1 does not fit the desktop's work area (800 x 480): the "
                   "window opens at 584 x 438\n"}),
    [](const auto& info) { return info.param.name; });

// The 48 x 48 icon of the desktop entry, as _NET_WM_ICON holds a picture: its width and
// height, then each pixel as 0xAARRGGBB.
std::vector<std::uint32_t> desktop_icon() {
    const std::string path = std::string(NPP_ICON_DIR) + "/48x48/apps/npp-mnemo.png";
    Picture png;
    std::string why;
    if (!read_png(path, png, PngPixels::rgba, &why)) {
        ADD_FAILURE() << path << ": " << why;
        return {};
    }
    std::vector<std::uint32_t> icon = {static_cast<std::uint32_t>(png.width),
                                       static_cast<std::uint32_t>(png.height)};
    icon.insert(icon.end(), png.rgb.begin(), png.rgb.end());
    return icon;
}

// The window shows the icon of the desktop entry, pixel for pixel, where the desktop's
// taskbar and window list find it, though the program is not installed.
TEST_F(WindowTest, CarriesTheDesktopEntrysIcon) {
    headless("shot:" + (dir / "title.png").string());
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    // Set before the first screen is drawn.
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "");
    const std::vector<std::uint32_t> got = x->icon(window), want = desktop_icon();
    ASSERT_EQ(want.size(), 2u + 48 * 48);
    ASSERT_EQ(got.size(), want.size()) << "_NET_WM_ICON";
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "of the icon's values differ from the desktop entry's";
}

class FullscreenKeyTest : public LaptopTest, public ::testing::WithParamInterface<const char*> {};

// Without a window manager, which would do it for SDL, --fullscreen still fills the screen: the
// window covers it from its top left corner, the picture at its largest 4:3 in the middle, not
// a window of the first size showing a corner of it. Alt+Enter, or F11 as on the page, brings
// back a window of the first size, and again full screen.
TEST_P(FullscreenKeyTest, FullscreenFillsTheScreenWithoutAWindowManager) {
    headless("shot:" + (dir / "title.png").string());
    const Picture title = read_shot(dir / "title.png");
    const unsigned long window = start({"--fullscreen"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    EXPECT_EQ(shows(window, title), "");
    EXPECT_EQ(x->size(window), screen);
    EXPECT_EQ(x->position(window), (std::pair{0, 0}));
    const auto size_becomes = [&](std::pair<int, int> wh) {
        return x->wait_for_size(window, wh, patience);
    };
    x->type(window, {GetParam()});
    EXPECT_EQ(size_becomes({968, 726}), (std::pair{968, 726})) << "a window again";
    EXPECT_EQ(shows(window, title), "");
    x->type(window, {GetParam()});
    EXPECT_EQ(size_becomes(screen), screen) << "full screen again";
    EXPECT_EQ(x->position(window), (std::pair{0, 0}));
    EXPECT_EQ(shows(window, title), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, FullscreenKeyTest, ::testing::Values("alt+Return", "F11"),
                         [](const auto& info) {
                             return std::string(info.param) == "F11" ? "F11" : "AltEnter";
                         });

// Full screen covers the desktop's panels too; the window it gives way to lies in the work
// area, as the first one did.
TEST_F(LaptopTest, FullscreenCoversThePanelsAndGivesWayToTheWorkArea) {
    x->set_work_area(bottom_panel.x, bottom_panel.y, bottom_panel.width, bottom_panel.height);
    headless("shot:" + (dir / "title.png").string());
    const Picture title = read_shot(dir / "title.png");
    const unsigned long window = start({"--fullscreen"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    EXPECT_EQ(shows(window, title), "");
    EXPECT_EQ(x->size(window), screen);
    EXPECT_EQ(x->position(window), (std::pair{0, 0}));
    x->type(window, {"alt+Return"});
    EXPECT_EQ(x->wait_for_size(window, {928, 696}, patience), (std::pair{928, 696}));
    EXPECT_EQ(x->position(window), (std::pair{219, 1}));
    EXPECT_EQ(shows(window, title), "");
    EXPECT_EQ(program->err(), "");
}

struct Resize {
    const char* name;
    int width, height;
    friend void PrintTo(const Resize& c, std::ostream* os) { *os << c.name; }
};

class ResizeTest : public WindowTest, public ::testing::WithParamInterface<Resize> {};

// A resized window shows the screen in its largest 4:3 area, centred, black bars beside or
// above and below: exact at a whole scale, crisp at any other.
TEST_P(ResizeTest, LetterboxesBothModes) {
    headless("shot:" + (dir / "title.png").string() + " enter shot:" + (dir / "menu.png").string() +
             " esc");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    // Once the window is open and drawn in: SDL sizes it again as the program gives it its
    // smallest and largest sizes.
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "") << "title page at first";
    x->resize(window, GetParam().width, GetParam().height);
    EXPECT_EQ(shows(window, read_shot(dir / "title.png")), "") << "title page";
    x->type(window, {"Return"});
    EXPECT_EQ(shows(window, read_shot(dir / "menu.png")), "") << "menu";
    EXPECT_EQ(x->size(window), (std::pair{GetParam().width, GetParam().height}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         ::testing::Values(Resize{"Taller_Scale2", 1280, 1000},
                                           Resize{"Wider_Scale1", 740, 480},
                                           Resize{"Scale1_5", 960, 720},
                                           Resize{"Odd_932x699", 1100, 700},
                                           Resize{"Small_400x300", 400, 300}),
                         [](const auto& info) { return info.param.name; });

// The title page's blinking words and the cursor under "натиснiть будь-яку клавiшу" (a blank
// cell) turn on and off by themselves: over a few seconds the window shows the page with all
// shown, with the cursor alone hidden (it blinks twice as fast) and with the words hidden, and
// never anything else.
// Uncovered, the window shows its picture again, though the menu waiting for a key draws
// nothing new.
TEST_F(WindowTest, ShowsItsPictureAgainOnceUncovered) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 1));
    x->cover(window);
    EXPECT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

TEST_F(WindowTest, BlinksTheTitlePageAndItsCursor) {
    headless("shot:" + (dir / "title.png").string() + " dump:" + (dir / "title.txt").string());
    const Picture shown = read_shot(dir / "title.png");
    TextDump d;
    ASSERT_TRUE(parse_text_dump(read_file(dir / "title.txt"), d));
    const auto paint = [](Picture& p, int col, int row, int y0, int y1, std::uint32_t colour) {
        for (int y = row * 16 + y0; y < row * 16 + y1; ++y)
            for (int x = col * 9; x < col * 9 + 9; ++x)
                p.rgb[static_cast<std::size_t>(y * p.width + x)] = colour;
    };
    Picture no_blink = shown;
    int blinking = 0;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col)
            if (d.attr(row, col) & 0x80) {
                paint(no_blink, col, row, 0, 16,
                      driver_format::vga_palette[(d.attr(row, col) >> 4) & 7]);
                ++blinking;
            }
    ASSERT_GT(blinking, 0);
    const int crow = d.cursor_row - 1, ccol = d.cursor_col - 1;
    ASSERT_EQ(character(d.text[static_cast<std::size_t>(crow)], ccol), U' ');
    const std::uint32_t under_cursor = driver_format::vga_palette[(d.attr(crow, ccol) >> 4) & 7];
    ASSERT_EQ(d.attr(crow, ccol) & 0x80, 0);
    Picture no_cursor = shown, neither = no_blink;
    paint(no_cursor, ccol, crow, 13, 15, under_cursor);
    paint(neither, ccol, crow, 13, 15, under_cursor);

    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    // Wait for the first frame.
    ASSERT_EQ(shows(window, shown), "");
    const Picture* phases[] = {&shown, &no_cursor, &no_blink, &neither};
    bool seen[4] = {};
    int torn = 0; // captures in a row that caught a present half done
    std::string none;
    eventually(
        [&] {
            const Picture capture = x->capture(window);
            int which = -1;
            for (int k = 0; k < 4 && which < 0; ++k)
                if (mismatch(capture, *phases[k]).empty()) which = k;
            torn = which < 0 ? torn + 1 : 0;
            if (torn >= 2) {
                none = mismatch(capture, shown);
                return true;
            }
            if (which >= 0) seen[which] = true;
            return seen[0] && seen[1] && (seen[2] || seen[3]);
        },
        patience);
    ASSERT_LT(torn, 2) << "the window shows none of the four phases: " << none;
    EXPECT_TRUE(seen[0]) << "all shown";
    EXPECT_TRUE(seen[1]) << "the cursor hidden, the words shown";
    EXPECT_TRUE(seen[2] || seen[3]) << "the words hidden";
}

struct TypedKey {
    const char* xdotool; // the key as xdotool names it
    std::vector<int> codes;
};

// What getch returns for each key, typed one after another into the window faster than the
// program reads them: they come out in order, none lost.
const TypedKey typed_keys[] = {
    {"Return", {13}},
    {"KP_Enter", {13}},
    {"Escape", {27}},
    {"BackSpace", {8}},
    {"Tab", {9}},
    {"shift+Tab", {0, 15}},
    {"Up", {0, 72}},
    {"Down", {0, 80}},
    {"Left", {0, 75}},
    {"Right", {0, 77}},
    {"Home", {0, 71}},
    {"End", {0, 79}},
    {"Prior", {0, 73}},
    {"Next", {0, 81}},
    {"Insert", {0, 82}},
    {"Delete", {0, 83}},
    {"KP_Up", {0, 72}}, // the keypad with Num Lock off
    {"KP_Next", {0, 81}},
    {"F1", {}}, // the window's English panel
    {"F1", {}}, // and again: put away
    {"F2", {0, 60}},
    {"F5", {0, 63}},
    {"F10", {0, 68}},
    {"F12", {}},        // the window's screenshot key
    {"alt+Return", {}}, // the window's full-screen switch
    {"a", {97}},
    {"shift+a", {65}},
    {"7", {55}},
    {"space", {32}},
    {"shift+1", {33}},
    {"ctrl+c", {3}},
    {"Cyrillic_zhe", {166}}, // ж, in code page 866
    {"shift+Cyrillic_zhe", {134}},
    {"Cyrillic_ya", {239}},
    {"Ukrainian_yi", {245}},
    {"Ukrainian_ie", {243}},
    {"Ukrainian_i", {105}}, // і, which code page 866 lacks: the Latin i, as the program writes it
};

TEST_F(WindowTest, TranslatesKeysIntoTheCodesGetchReturns) {
    const unsigned long window = start({}, KEY_ECHO_PROGRAM);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    std::vector<std::string> keys;
    std::vector<int> expected;
    for (const TypedKey& k : typed_keys) {
        keys.emplace_back(k.xdotool);
        expected.insert(expected.end(), k.codes.begin(), k.codes.end());
    }
    x->type(window, keys);
    std::vector<int> got;
    eventually(
        [&] {
            got.clear();
            std::istringstream lines(program->err());
            std::string line;
            while (std::getline(lines, line))
                if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                    got.push_back(std::stoi(line));
            return got.size() >= expected.size();
        },
        patience);
    EXPECT_EQ(got, expected);
    const std::filesystem::path shot = dir / "npp-mnemo-1.png";
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_NE(
        program->err().find("screen saved to " +
                            (std::filesystem::canonical(dir.path()) / shot.filename()).string()),
        std::string::npos)
        << program->err();
}

// A key typed while the program is busy waits in the buffer, as one typed during the animation
// does until the pass ends. Once it has waited a second the title says so, the screen left as
// it is; when it is read, the title is the program's name again. The window wakes for that
// moment: here the program is busy in delays until the test lets it read on.
TEST_F(WindowTest, TheTitleSaysSoWhileAKeyHasWaitedMoreThanASecond) {
    const std::string waiting = "npp-mnemo — a key is waiting: it is read when this pass ends; run "
                                "with --quick to skip the wait";
    const RunResult shot =
        run_program(dir.path(), {"--headless", "--keys", "shot:" + (dir / "keys.png").string()}, "",
                    KEY_ECHO_PROGRAM);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const Picture screen = read_shot(dir / "keys.png");
    Process::Options options = x->on_screen(dir.path());
    const std::filesystem::path go_on = dir / "go-on";
    options.set_environment.push_back("KEY_ECHO_BUSY_MS=until:" + go_on.string());
    program = std::make_unique<Process>(std::vector<std::string>{KEY_ECHO_PROGRAM}, options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, screen), "");
    const auto read = [&](const std::string& line) {
        return program->err().find(line) != std::string::npos;
    };
    const auto typed = std::chrono::steady_clock::now(); // each key reaches the program later
    x->type(window, {"a", "b"});
    ASSERT_TRUE(eventually([&] { return read("97\n"); }, patience)) << "a was not read";
    ASSERT_TRUE(x->wait_for_title(window, waiting, patience))
        << "the title is still " << x->title(window);
    EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::seconds(1))
        << "the title said so before b had waited a second";
    EXPECT_FALSE(read("98\n")) << "b was read while the program was busy";
    EXPECT_EQ(mismatch(x->capture(window), screen), "") << "the screen changed";

    write_file(go_on, "");
    ASSERT_TRUE(eventually([&] { return read("98\n"); }, patience)) << "b was not read";
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// Esc typed during the animation waits, as any key does there, for the pass to end, and only
// then ends the run: once it has waited a second the title says that it waits and how not to
// wait, while the animation goes on.
TEST_F(WindowTest, TheTitleSaysAKeyWaitsForThePassToEnd) {
    const std::string waiting = "npp-mnemo — a key is waiting: it is read when this pass "
                                "ends; run with --quick to skip the wait";
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    const auto typed = std::chrono::steady_clock::now(); // the key reaches the program later
    x->type(window, {"Escape"});
    ASSERT_TRUE(x->wait_for_title(window, waiting, patience))
        << "the title is still " << x->title(window);
    EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::seconds(1))
        << "the title said so before the key had waited a second";
    const Picture now = x->capture(window);
    ASSERT_TRUE(eventually([&] { return !mismatch(x->capture(window), now).empty(); }, patience))
        << "the animation stopped";
    EXPECT_FALSE(program->wait(milliseconds(0))) << "ended before the pass did";
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

// With --quick, Esc typed during the animation ends the run at once: long before the pass would
// have ended, another half minute on.
TEST_F(WindowTest, WithQuickEscDuringTheAnimationEndsTheRunAtOnce) {
    const unsigned long window = start({"--scale", "2", "--quick"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
    EXPECT_EQ(program->err(), "");
}

// F12 saves what the window shows, at the emulated screen's own size, into the first free
// npp-mnemo-N.png of the current directory, as the headless shot of that moment has it; the
// program goes on as if nothing was typed.
TEST_F(WindowTest, SavesTheScreenOnF12) {
    headless("enter shot:" + (dir / "menu.png").string() +
             " down shot:" + (dir / "menu-item-2.png").string() + " esc");
    write_file(dir / "npp-mnemo-1.png", "taken");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"Return"});
    ASSERT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    x->type(window, {"F12", "F12", "Down"});
    EXPECT_EQ(shows(window, read_shot(dir / "menu-item-2.png")), "");
    EXPECT_EQ(read_file(dir / "npp-mnemo-1.png"), "taken");
    for (const char* saved : {"npp-mnemo-2.png", "npp-mnemo-3.png"}) {
        Picture got;
        ASSERT_TRUE(read_png((dir / saved).string(), got)) << saved;
        const Picture menu = read_shot(dir / "menu.png");
        EXPECT_EQ(got.width, menu.width);
        EXPECT_EQ(got.height, menu.height);
        EXPECT_TRUE(got.rgb == menu.rgb) << saved << " differs from the headless shot";
        EXPECT_NE(program->err().find("screen saved to " +
                                      (std::filesystem::canonical(dir.path()) / saved).string()),
                  std::string::npos)
            << program->err();
    }
}

// For a few seconds after F12 the window's title names the file the screen went to, then it is
// the program's name again.
TEST_F(WindowTest, F12NamesTheFileInTheTitle) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 1));
    x->type(window, {"F12"});
    const std::string saved = (std::filesystem::canonical(dir.path()) / "npp-mnemo-1.png").string();
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo — screen saved to " + saved, patience))
        << "the title is " << x->title(window);
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo", patience))
        << "the title is still " << x->title(window);
    EXPECT_TRUE(std::filesystem::exists(saved));
}

// Started from the desktop (--save-to-pictures, as the desktop entry starts it), in a start
// directory that takes files, F12 saves into the pictures directory: that of user-dirs.dirs,
// else ~/Pictures; else into the start directory. A FIFO as user-dirs.dirs is passed over, never
// waited on.
struct DesktopSave {
    const char* name;
    std::vector<const char*> make; // directories made under the home directory
    const char* user_dirs;         // its text; nullptr: none; "fifo": a FIFO
    const char* saved;             // where npp-mnemo-1.png lands, under the test's directory
    friend void PrintTo(const DesktopSave& c, std::ostream* os) { *os << c.name; }
};

class DesktopSaveTest : public WindowTest, public ::testing::WithParamInterface<DesktopSave> {};

TEST_P(DesktopSaveTest, F12SavesIntoThePicturesDirectory) {
    const DesktopSave& c = GetParam();
    const std::filesystem::path home = dir / "home";
    std::filesystem::create_directories(home / ".config");
    for (const char* d : c.make) std::filesystem::create_directories(home / d);
    const std::filesystem::path user_dirs = home / ".config" / "user-dirs.dirs";
    if (c.user_dirs && std::string(c.user_dirs) == "fifo")
        ASSERT_EQ(mkfifo(user_dirs.c_str(), 0600), 0);
    else if (c.user_dirs)
        write_file(user_dirs, c.user_dirs);
    Process::Options options = x->on_screen(dir.path());
    options.set_environment.push_back("HOME=" + home.string());
    options.unset_environment.push_back("XDG_CONFIG_HOME");
    program = std::make_unique<Process>(
        std::vector<std::string>{NPP_BINARY, "--scale", "1", "--save-to-pictures"}, options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"F12"});
    const std::string saved =
        (std::filesystem::canonical(dir.path()) / c.saved / "npp-mnemo-1.png").lexically_normal();
    EXPECT_TRUE(x->wait_for_title(window, "npp-mnemo — screen saved to " + saved, patience))
        << "the title is " << x->title(window) << "; " << program->err();
    EXPECT_TRUE(std::filesystem::exists(saved));
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

INSTANTIATE_TEST_SUITE_P(
    Places, DesktopSaveTest,
    ::testing::Values(DesktopSave{"UserDirsPictures",
                                  {"Зображення", "Pictures"},
                                  "XDG_PICTURES_DIR=\"$HOME/Зображення\"\n",
                                  "home/Зображення"},
                      DesktopSave{"HomePictures", {"Pictures"}, nullptr, "home/Pictures"},
                      DesktopSave{"UserDirsAFifo", {"Pictures"}, "fifo", "home/Pictures"},
                      DesktopSave{"StartWithoutPictures", {}, nullptr, "."}),
    [](const auto& info) { return info.param.name; });

// Started where no file can be made (/proc takes none, whoever asks), F12 saves into the
// pictures directory, else the home directory; with neither taking a file one line says so and
// the run goes on.
struct Fallback {
    const char* name;
    std::vector<const char*> make; // directories made under the test's own directory
    const char* home;              // $HOME, under it; nullptr: /proc
    const char* saved;             // where npp-mnemo-1.png lands, under it; nullptr: nowhere
    friend void PrintTo(const Fallback& c, std::ostream* os) { *os << c.name; }
};

class ScreenshotFallbackTest : public WindowTest, public ::testing::WithParamInterface<Fallback> {};

TEST_P(ScreenshotFallbackTest, SavesWhereAFileCanBeMade) {
    const Fallback& c = GetParam();
    headless("enter shot:" + (dir / "menu.png").string() + " esc");
    for (const char* d : c.make) std::filesystem::create_directories(dir / d);
    const std::string home = c.home ? (dir / c.home).string() : "/proc";
    const unsigned long window = start(
        {"-c", "export HOME=\"$1\"; unset XDG_CONFIG_HOME; cd /proc && shift && exec \"$0\" \"$@\"",
         NPP_BINARY, home, "--data", dir.path().string(), "--scale", "2"},
        "/bin/sh");
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"Return"});
    ASSERT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    x->type(window, {"F12"});
    const std::string expected_line =
        c.saved ? "screen saved to " + (dir / c.saved / "npp-mnemo-1.png").string()
                : "npp-mnemo: cannot save the screen: no directory takes a new file (tried "
                  "/proc, /proc/Pictures)";
    EXPECT_TRUE(eventually([&] { return program->err().find(expected_line) != std::string::npos; },
                           patience))
        << program->err();
    if (c.saved) {
        Picture got;
        ASSERT_TRUE(read_png((dir / c.saved / "npp-mnemo-1.png").string(), got));
        EXPECT_TRUE(got.rgb == read_shot(dir / "menu.png").rgb);
    }
    // The run goes on: the menu still takes its keys.
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

INSTANTIATE_TEST_SUITE_P(
    Places, ScreenshotFallbackTest,
    ::testing::Values(Fallback{"Pictures", {"home/Pictures"}, "home", "home/Pictures"},
                      Fallback{"HomeWithoutPictures", {"home"}, "home", "home"},
                      Fallback{"Nowhere", {}, nullptr, nullptr}),
    [](const auto& info) { return info.param.name; });

// What the program has written on standard error, once it holds `text`, or when the time is up.
std::string err_once_it_says(const Process& program, const std::string& text) {
    std::string err;
    eventually([&] { return (err = program.err()).find(text) != std::string::npos; }, patience);
    return err;
}

// F12 takes only a name that nothing has: a link there, even one to nothing, is passed over and
// never written through; no temporary file is left beside the shot.
TEST_F(WindowTest, F12PassesOverLinksAndNeverWritesThroughThem) {
    headless("enter shot:" + (dir / "menu.png").string() + " esc");
    std::filesystem::create_symlink("elsewhere.png", dir / "npp-mnemo-1.png");
    write_file(dir / "kept.png", "kept");
    std::filesystem::create_symlink("kept.png", dir / "npp-mnemo-2.png");
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"Return"});
    ASSERT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    x->type(window, {"F12"});
    const std::string saved =
        "npp-mnemo: screen saved to " +
        (std::filesystem::canonical(dir.path()) / "npp-mnemo-3.png").string() + "\n";
    EXPECT_EQ(err_once_it_says(*program, saved), saved);
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();

    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.png"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "npp-mnemo-1.png"), "elsewhere.png");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "npp-mnemo-2.png"), "kept.png");
    EXPECT_EQ(read_file(dir / "kept.png"), "kept");
    const Picture got = read_shot(dir / "npp-mnemo-3.png");
    EXPECT_TRUE(got.rgb == read_shot(dir / "menu.png").rgb);
    std::vector<std::string> names; // the program's own standard output and error aside
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (const std::string name = e.path().filename().string(); name.rfind("std", 0) != 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"191.bmp", "58.bmp", "kept.png", "menu.png",
                                               "npp-mnemo-1.png", "npp-mnemo-2.png",
                                               "npp-mnemo-3.png", "vga.drv"}));
}

// A screenshot that cannot be written is told of, and the run goes on and ends as it would
// have: the status is the run's own. Started on a full disk, which still takes new empty files,
// so that the screenshot is to go there, with no other place to fall back to (the home
// directory in /proc, which takes none).
TEST_F(WindowTest, AFailedF12IsToldOfAndChangesNoStatus) {
    const std::filesystem::path full = dir / "full";
    ScratchFileSystem disk(full, "64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    fill_up(full);
    Process::Options options = x->on_screen(full);
    options.output_dir = dir.path();
    options.set_environment.push_back("HOME=/proc");
    options.unset_environment.push_back("XDG_CONFIG_HOME");
    program = std::make_unique<Process>(
        std::vector<std::string>{NPP_BINARY, "--data", dir.path().string(), "--scale", "2"},
        options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"Return", "F12"});
    const std::string told =
        "npp-mnemo: " + (full / "npp-mnemo-1.png").string() + ": No space left on device\n";
    EXPECT_EQ(err_once_it_says(*program, told), told);
    EXPECT_TRUE(x->wait_for_title(
        window, "npp-mnemo — the screen was not saved: No space left on device", patience))
        << "the title is " << x->title(window);
    x->type(window, {"Escape"});
    EXPECT_EQ(program->wait(patience), 0) << program->err();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(full))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"filler"});
}

struct ClosedStreams {
    const char* name;
    std::vector<int> closed;
    friend void PrintTo(const ClosedStreams& c, std::ostream* os) { *os << c.name; }
};

class ClosedStreamsTest : public WindowTest, public ::testing::WithParamInterface<ClosedStreams> {};

// Started with standard streams closed, the run still works: what it says on standard error
// (here F12's line) goes nowhere, and never into the X connection, which would take the first
// free descriptor.
TEST_P(ClosedStreamsTest, TheRunGoesOnAndEndsWithStatus0) {
    headless("enter down shot:" + (dir / "menu-item-2.png").string() + " esc");
    Process::Options options = x->on_screen(dir.path());
    options.closed = GetParam().closed;
    program =
        std::make_unique<Process>(std::vector<std::string>{NPP_BINARY, "--scale", "1"}, options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo";
    x->type(window, {"Return", "F12", "Down"});
    EXPECT_EQ(shows(window, read_shot(dir / "menu-item-2.png")), "");
    EXPECT_TRUE(std::filesystem::exists(dir / "npp-mnemo-1.png"));
    x->type(window, {"Up", "Escape"});
    EXPECT_EQ(program->wait(patience), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamsTest,
                         ::testing::Values(ClosedStreams{"StandardError", {2}},
                                           ClosedStreams{"All", {0, 1, 2}}),
                         [](const auto& info) { return info.param.name; });

struct Moment {
    const char* name;
    int returns; // typed to get there: see WindowTest::reach
    friend void PrintTo(const Moment& c, std::ostream* os) { *os << c.name; }
};

const Moment moments[] = {{"TitlePage", 0}, {"Menu", 1}, {"Animation", 2}};

class CloseTest : public WindowTest, public ::testing::WithParamInterface<Moment> {};

// Closing the window ends the run at once, with status 0, whatever the program is doing: in
// the animation, long before its pass ends (another half minute), which is when the program
// next reads a key.
TEST_P(CloseTest, ClosingTheWindowEndsTheRunWithStatus0) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, GetParam().returns));
    ASSERT_FALSE(program->wait(milliseconds(0))) << "ended by itself";
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseTest, ::testing::ValuesIn(moments),
                         [](const auto& info) { return info.param.name; });

struct LateWakeUp {
    const char* name;
    std::vector<std::string> keys; // typed once held back: the run's end
    friend void PrintTo(const LateWakeUp& c, std::ostream* os) { *os << c.name; }
};

class LateWakeUpTest : public WindowTest, public ::testing::WithParamInterface<LateWakeUp> {};

// SDL wakes its own wait on a second connection: a message to the window as each event is
// taken. A server busy with other clients may take the last one only after the first
// connection's requests that destroy the window at the end of the run, and then answers it
// with an error about the window. Here the program connects through a proxy that holds its
// second connection back until the first has closed. Closing the window, or Esc on the menu,
// still ends the run with status 0 and nothing on standard error.
TEST_P(LateWakeUpTest, TheRunStillEndsWithStatus0) {
    headless("shot:" + (dir / "title.png").string() + " enter shot:" + (dir / "menu.png").string() +
             " esc");
    XProxy proxy(*x);
    Process::Options options = x->on_screen(dir.path());
    options.set_environment = {"DISPLAY=" + proxy.display()};
    program =
        std::make_unique<Process>(std::vector<std::string>{NPP_BINARY, "--scale", "1"}, options);
    const unsigned long window = x->find_window(patience);
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "");
    x->type(window, {"Return"});
    ASSERT_EQ(shows(window, read_shot(dir / "menu.png")), "");
    ASSERT_EQ(proxy.hold(), 2) << "the program's connections";
    if (GetParam().keys.empty())
        x->close(window);
    else
        x->type(window, GetParam().keys);
    EXPECT_EQ(program->wait(patience), 0);
    EXPECT_EQ(program->err(), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, LateWakeUpTest,
                         ::testing::Values(LateWakeUp{"WindowClosed", {}},
                                           LateWakeUp{"EscOnTheMenu", {"Escape"}}),
                         [](const auto& info) { return info.param.name; });

struct OutsideEnd {
    const char* name;
    void (XServer::*act)(unsigned long) const;
    const char* err;
    friend void PrintTo(const OutsideEnd& c, std::ostream* os) { *os << c.name; }
};

const OutsideEnd outside_ends[] = {
    {"Destroyed", &XServer::destroy,
     "npp-mnemo: the window is gone: another program destroyed it\n"},
    {"ClientKilled", &XServer::kill_client,
     "npp-mnemo: the window is gone: the X server closed the connection\n"},
};

class OutsideEndTest : public WindowTest,
                       public ::testing::WithParamInterface<std::tuple<OutsideEnd, Moment>> {};

// The window destroyed by another program, or its connection closed (xkill), whatever the
// program is doing: the run ends as closing the window ends it, status 0, and one line says so.
TEST_P(OutsideEndTest, EndsTheRunAsClosingTheWindowDoes) {
    const auto& [end, moment] = GetParam();
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, moment.returns));
    ASSERT_FALSE(program->wait(milliseconds(0))) << "ended by itself";
    (x.get()->*end.act)(window);
    EXPECT_EQ(program->wait(patience), 0) << program->err();
    EXPECT_EQ(program->err(), end.err);
}

INSTANTIATE_TEST_SUITE_P(Ends, OutsideEndTest,
                         ::testing::Combine(::testing::ValuesIn(outside_ends),
                                            ::testing::ValuesIn(moments)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

struct HugeSize {
    const char* name;
    int width, height;           // asked for by another program
    int kept_width, kept_height; // what the window is brought back to
    int memory_kib;              // the address space the program may take; 0: no limit
    std::string err;
    friend void PrintTo(const HugeSize& c, std::ostream* os) { *os << c.name; }
};

class HugeSizeTest : public WindowTest, public ::testing::WithParamInterface<HugeSize> {};

// A window made larger than the largest drawn in (23171 x 23171 is beyond the 2 GiB that SDL's
// framebuffer holds) is brought back within 16384 pixels a side, or to the largest size there
// is memory for, and the run goes on: made small again, the window shows the screen.
TEST_P(HugeSizeTest, IsBroughtBackWithinTheLargestAndTheRunGoesOn) {
    const HugeSize& c = GetParam();
    if (c.memory_kib && address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer needs more address space than that";
    headless("shot:" + (dir / "title.png").string());
    const std::string limit = "ulimit -v " + std::to_string(c.memory_kib) + "; ";
    const unsigned long window =
        c.memory_kib
            ? start({"-c", limit + "exec \"$0\" \"$@\"", NPP_BINARY, "--scale", "2"}, "/bin/sh")
            : start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    // Once the window is open and drawn in: SDL sizes it again as the program gives it its
    // smallest and largest sizes.
    ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "") << "at first";
    x->request_size(window, c.width, c.height);
    // Or until the program ends, which the next check tells.
    eventually(
        [&] {
            return x->size(window) == std::pair{c.kept_width, c.kept_height} ||
                   program->wait(milliseconds(0));
        },
        patience);
    EXPECT_EQ(x->size(window), (std::pair{c.kept_width, c.kept_height}));
    ASSERT_FALSE(program->wait(milliseconds(0))) << "ended: " << program->err();
    x->resize(window, 1280, 960);
    EXPECT_EQ(shows(window, read_shot(dir / "title.png")), "");
    x->close(window);
    EXPECT_EQ(program->wait(patience), 0) << "DEBUG window 0x" << std::hex << window;
    EXPECT_EQ(program->err(), c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HugeSizeTest,
    ::testing::Values(HugeSize{"Square23171", 23171, 23171, 16384, 16384, 0, ""},
                      HugeSize{"Wide32767", 32767, 300, 16384, 300, 0, ""},
                      // 1 GiB for 16384 x 16384 is more than there is: 256 MiB will do.
                      HugeSize{"Square23171InLittleMemory", 23171, 23171, 8192, 8192, 800'000,
                               "npp-mnemo: cannot draw in a window of 16384 x 16384 (Out of "
                               "memory): made 8192 x 8192\n"}),
    [](const auto& info) { return info.param.name; });

struct Signal {
    const char* name;
    int number;
    int status;
    friend void PrintTo(const Signal& c, std::ostream* os) { *os << c.name; }
};

// Not SIGPIPE: with a session bus, D-Bus, which SDL uses, ignores it in the window.
const Signal end_signals[] = {{"SIGINT", SIGINT, 130},   {"SIGTERM", SIGTERM, 143},
                              {"SIGHUP", SIGHUP, 129},   {"SIGQUIT", SIGQUIT, 131},
                              {"SIGALRM", SIGALRM, 142}, {"SIGUSR1", SIGUSR1, 138}};

// Every signal whose default action ends the process, but the faults.
const std::vector<Signal> all_end_signals = {{"SIGHUP", SIGHUP, 129},
                                             {"SIGINT", SIGINT, 130},
                                             {"SIGQUIT", SIGQUIT, 131},
                                             {"SIGABRT", SIGABRT, 134},
                                             {"SIGUSR1", SIGUSR1, 138},
                                             {"SIGUSR2", SIGUSR2, 140},
                                             {"SIGPIPE", SIGPIPE, 141},
                                             {"SIGALRM", SIGALRM, 142},
                                             {"SIGTERM", SIGTERM, 143},
                                             {"SIGSTKFLT", SIGSTKFLT, 144},
                                             {"SIGXCPU", SIGXCPU, 152},
                                             {"SIGXFSZ", SIGXFSZ, 153},
                                             {"SIGVTALRM", SIGVTALRM, 154},
                                             {"SIGPROF", SIGPROF, 155},
                                             {"SIGIO", SIGIO, 157},
                                             {"SIGPWR", SIGPWR, 158},
                                             {"SIGRTMIN", SIGRTMIN, 128 + SIGRTMIN},
                                             {"SIGRTMAX", SIGRTMAX, 128 + SIGRTMAX}};

class SignalTest : public WindowTest, public ::testing::WithParamInterface<Signal> {};

// Ctrl+C in the terminal that started it, or SIGTERM, ends a run in its window at once: long
// before the pass ends.
TEST_P(SignalTest, EndsTheRunInTheMiddleOfTheAnimation) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    ASSERT_NO_FATAL_FAILURE(reach(window, 2));
    program->signal(GetParam().number);
    EXPECT_EQ(program->wait(patience), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(end_signals),
                         [](const auto& info) { return info.param.name; });

// Whether a process ignores a signal, as /proc tells (SigIgn: a mask in hex, bit n - 1 for n).
bool ignores(pid_t pid, int sig) {
    std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// The failure path's prompt reads a key from the terminal in raw mode: a signal then still
// leaves the terminal as it was found, and ends the run with the signal's status.
class PromptSignalTest : public ::testing::TestWithParam<Signal> {
  protected:
    void SetUp() override {
        const rlimit no_core{0, 0}; // SIGQUIT, SIGABRT and the rest would leave a core file
        ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
        dir.add_run_file("vga.drv");
    }

    // The program started without a display on a terminal of its own; false unless its prompt
    // came.
    bool start_at_the_prompt() {
        Process::Options options;
        options.dir = dir.path();
        options.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        options.pty = true;
        program = std::make_unique<Process>(std::vector<std::string>{NPP_BINARY}, options);
        // Waits until the prompt has put the terminal in raw mode.
        termios during{};
        bool readable = true;
        eventually(
            [&] {
                readable = tcgetattr(program->terminal(), &during) == 0;
                return !readable || !(during.c_lflag & ECHO);
            },
            patience);
        return readable && !(during.c_lflag & ECHO);
    }

    void expect_terminal_as_before() {
        const termios& before = program->terminal_modes();
        termios after{};
        ASSERT_EQ(tcgetattr(program->terminal(), &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
    }

    TempDir dir;
    std::unique_ptr<Process> program;
};

TEST_P(PromptSignalTest, LeavesTheTerminalAsFound) {
    ASSERT_TRUE(start_at_the_prompt()) << "the prompt did not read a key";
    program->signal(GetParam().number);
    EXPECT_EQ(program->wait(patience), GetParam().status);
    expect_terminal_as_before();
}

INSTANTIATE_TEST_SUITE_P(Signals, PromptSignalTest, ::testing::ValuesIn(all_end_signals),
                         [](const auto& info) { return info.param.name; });

// Started with SIGHUP ignored (nohup), the run keeps ignoring it; SIGTERM still ends it, the
// terminal put back.
TEST_F(PromptSignalTest, ASignalIgnoredAtTheStartStaysIgnored) {
    struct sigaction ignore {
    }, kept{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &kept), 0);
    const bool prompted = start_at_the_prompt();
    sigaction(SIGHUP, &kept, nullptr);
    ASSERT_TRUE(prompted) << "the prompt did not read a key";
    EXPECT_TRUE(ignores(program->pid(), SIGHUP));
    // An ignored signal is dropped as it is sent; one taken would end the run first, with its
    // own status.
    program->signal(SIGHUP);
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(patience), 143);
    expect_terminal_as_before();
}

struct NoDisplay {
    const char* name;
    std::vector<std::string> set, unset;
    std::string err;
    friend void PrintTo(const NoDisplay& c, std::ostream* os) { *os << c.name; }
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {};

// Without a display to open a window on, graphics start-up fails as on a PC without VGA: the
// message and the prompt on the terminal, a key read from it, status 1; and one line on
// standard error names the display that could not be opened.
TEST_P(NoDisplayTest, TakesTheFailurePathOnTheTerminal) {
    TempDir dir;
    dir.add_run_file("vga.drv");
    Process::Options options;
    options.dir = dir.path();
    options.set_environment = GetParam().set;
    options.unset_environment = GetParam().unset;
    options.input = "x";
    Process program({NPP_BINARY}, options);
    EXPECT_EQ(program.wait(patience), 1);
    EXPECT_EQ(program.out(), failed_start);
    EXPECT_EQ(program.err(), GetParam().err);
}

const std::string no_x = absent_display();
const std::string no_wayland = "npp-mnemo-absent";

// XDG_RUNTIME_DIR unset, Wayland's library would complain when tried; it is tried only for a
// display named by WAYLAND_DISPLAY, and then in a directory where no display is.
INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(NoDisplay{"Unset",
                                {},
                                {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                "npp-mnemo: no display to open a window on (DISPLAY is not set)\n"},
                      NoDisplay{"NoXServer",
                                {"DISPLAY=" + no_x},
                                {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
                                "npp-mnemo: no window: cannot open display " + no_x + "\n"},
                      NoDisplay{"NoWaylandServer",
                                {"WAYLAND_DISPLAY=" + no_wayland, "XDG_RUNTIME_DIR=/nonexistent"},
                                {"DISPLAY", "SDL_VIDEODRIVER"},
                                "npp-mnemo: no window: cannot connect to Wayland display " +
                                    no_wayland + "\n"},
                      NoDisplay{"Neither",
                                {"DISPLAY=" + no_x, "WAYLAND_DISPLAY=" + no_wayland,
                                 "XDG_RUNTIME_DIR=/nonexistent"},
                                {"SDL_VIDEODRIVER"},
                                "npp-mnemo: no window: cannot open display " + no_x +
                                    ", nor connect to Wayland display " + no_wayland + "\n"}),
    [](const auto& info) { return info.param.name; });

} // namespace
