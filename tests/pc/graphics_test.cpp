// The drawing operations, pixel by pixel: lines in every direction and clipped, bars, text in
// the 8 x 8 font, single pixels, and stored images put back by each of the five operations.
#include "support/test_display.h"

#include "pc/machine.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

using Screen = std::array<std::uint8_t, vga::width * vga::height>;

bool on_screen(int x, int y) {
    return x >= 0 && y >= 0 && x < vga::width && y < vga::height;
}

std::uint8_t& at(Screen& s, int x, int y) {
    return s[static_cast<std::size_t>(y * vga::width + x)];
}

class Graphics : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fresh_graphics_machine()); }

    static Screen& screen() { return pc::machine.video.pixels; }
    static Screen filled(int color) {
        Screen s;
        s.fill(static_cast<std::uint8_t>(color));
        return s;
    }
    // A screen where neighbouring pixels differ and every colour occurs.
    static Screen pattern() {
        Screen s;
        for (int y = 0; y < vga::height; ++y)
            for (int x = 0; x < vga::width; ++x) at(s, x, y) = (x * 7 + y * 3 + x * y / 5) % 16;
        return s;
    }

    // Compares the whole screen and names the first pixels that differ.
    static void expect_screen(const Screen& expected) {
        int wrong = 0;
        std::string where;
        for (int y = 0; y < vga::height; ++y)
            for (int x = 0; x < vga::width; ++x) {
                const int got = pc::machine.video.pixel(x, y);
                const int want = expected[static_cast<std::size_t>(y * vga::width + x)];
                if (got != want && ++wrong <= 8)
                    where += " (" + std::to_string(x) + "," + std::to_string(y) +
                             ")=" + std::to_string(got) + " not " + std::to_string(want);
            }
        EXPECT_EQ(wrong, 0) << "pixels differ:" << where;
    }
};

// --- Lines ---------------------------------------------------------------------------------

// The nearest integer to num / den (den > 0); no case here is a half.
int rounded(int num, int den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// The pixels of the ideal line: one per step along the longer axis, the other coordinate the
// nearest to the exact one. A line is drawn the same both ways only without halves, which the
// cases avoid (every shorter-axis offset k * minor / major is never an odd half).
std::vector<std::pair<int, int>> ideal_line(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1, dy = y2 - y1, steps = std::max(std::abs(dx), std::abs(dy));
    std::vector<std::pair<int, int>> points{{x1, y1}};
    for (int k = 1; k <= steps; ++k)
        points.emplace_back(x1 + rounded(k * dx, steps), y1 + rounded(k * dy, steps));
    return points;
}

bool has_half(int x1, int y1, int x2, int y2) {
    const int minor = std::min(std::abs(x2 - x1), std::abs(y2 - y1));
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int k = 1; k < steps; ++k)
        if (2 * k * minor % steps == 0 && 2 * k * minor / steps % 2 == 1) return true;
    return false;
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class Lines : public Graphics, public ::testing::WithParamInterface<LineCase> {};

// Each line is drawn both ways over a screen of another colour: exactly its pixels on the
// screen are replaced by the current colour, both end points included, nothing else changes.
TEST_P(Lines, DrawTheIdealPixelsEitherWayAndNothingElse) {
    const LineCase& c = GetParam();
    ASSERT_FALSE(has_half(c.x1, c.y1, c.x2, c.y2)) << "the case must not depend on rounding";
    Screen expected = filled(9);
    for (const auto& [x, y] : ideal_line(c.x1, c.y1, c.x2, c.y2))
        if (on_screen(x, y)) at(expected, x, y) = 4;
    setcolor(4);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "drawn from the second point" : "drawn from the first point");
        screen().fill(9);
        if (backwards)
            line(c.x2, c.y2, c.x1, c.y1);
        else
            line(c.x1, c.y1, c.x2, c.y2);
        expect_screen(expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EightOctantsAndAxes, Lines,
                         ::testing::Values(LineCase{"ShallowDownRight", 320, 240, 337, 245},
                                           LineCase{"SteepDownRight", 320, 240, 325, 257},
                                           LineCase{"SteepDownLeft", 320, 240, 315, 257},
                                           LineCase{"ShallowDownLeft", 320, 240, 303, 245},
                                           LineCase{"ShallowUpLeft", 320, 240, 303, 235},
                                           LineCase{"SteepUpLeft", 320, 240, 315, 223},
                                           LineCase{"SteepUpRight", 320, 240, 325, 223},
                                           LineCase{"ShallowUpRight", 320, 240, 337, 235},
                                           LineCase{"Level", 300, 240, 340, 240},
                                           LineCase{"Upright", 320, 200, 320, 280},
                                           LineCase{"Diagonal", 300, 220, 340, 260},
                                           LineCase{"AntiDiagonal", 300, 260, 340, 220},
                                           LineCase{"OnePoint", 100, 100, 100, 100},
                                           LineCase{"CornerToCorner", 0, 0, 639, 479}),
                         [](const auto& info) { return info.param.name; });

// Lines partly or wholly off the screen: the on-screen part keeps the pixels of the whole line,
// nothing wraps round to another row, and a line wholly off changes nothing.
INSTANTIATE_TEST_SUITE_P(Clipped, Lines,
                         ::testing::Values(LineCase{"LevelOffTheLeft", -10, 5, 10, 5},
                                           LineCase{"LevelOffTheRight", 630, 5, 700, 5},
                                           LineCase{"UprightOffTheTop", 5, -10, 5, 10},
                                           LineCase{"UprightOffTheBottom", 5, 470, 5, 500},
                                           LineCase{"DiagonalThroughTheCorner", -5, -5, 5, 5},
                                           LineCase{"ShallowAcrossTheLeftEdge", -30, 100, 17, 117},
                                           LineCase{"SteepAcrossTheBottom", 300, 470, 305, 493},
                                           LineCase{"AcrossTheWholeScreen", -100, -50, 739, 529},
                                           LineCase{"JustAbove", 0, -1, 639, -1},
                                           LineCase{"JustBelow", 0, 480, 639, 480},
                                           LineCase{"JustLeft", -1, 0, -1, 479},
                                           LineCase{"JustRight", 640, 0, 640, 479},
                                           LineCase{"FarOff", 700, 0, 800, 100}),
                         [](const auto& info) { return info.param.name; });

// The ideal-line reckoning above, pinned to lines worked out by hand.
TEST_F(Graphics, LinesWorkedOutByHand) {
    const std::pair<LineCase, std::vector<std::pair<int, int>>> lines[] = {
        {{"ShallowDownRight", 0, 0, 5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{"ShallowUpLeft", 20, 5, 15, 3}, {{15, 3}, {16, 3}, {17, 4}, {18, 4}, {19, 5}, {20, 5}}},
        {{"SteepDownRight", 10, 10, 12, 17},
         {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {11, 15}, {12, 16}, {12, 17}}},
    };
    setcolor(15);
    for (const auto& [h, pixels] : lines) {
        SCOPED_TRACE(h.name);
        screen().fill(0);
        line(h.x1, h.y1, h.x2, h.y2);
        Screen expected = filled(0);
        for (const auto& [x, y] : pixels) at(expected, x, y) = 15;
        expect_screen(expected);
    }
}

// --- Pixels --------------------------------------------------------------------------------

TEST_F(Graphics, PutpixelSetsPointsOnTheScreenAndLeavesOutTheRest) {
    screen().fill(9);
    const std::pair<int, int> off[] = {{-1, 0},   {640, 0},   {0, -1},      {0, 480},
                                       {-1, -1},  {640, 480}, {-1, 479},    {640, 479},
                                       {639, -1}, {639, 480}, {1000, -1000}};
    for (const auto& [x, y] : off) putpixel(x, y, 4);
    const std::pair<int, int> corners[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}};
    for (const auto& [x, y] : corners) putpixel(x, y, 4);
    Screen expected = filled(9);
    for (const auto& [x, y] : corners) at(expected, x, y) = 4;
    expect_screen(expected);
}

TEST_F(Graphics, PutpixelStoresEachOfTheSixteenColours) {
    for (int c = 0; c < 16; ++c) putpixel(100 + c, 100, c);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pc::machine.video.pixel(100 + c, 100), c);
}

// --- Bars ----------------------------------------------------------------------------------

struct BarCase {
    const char* name;
    int left, top, right, bottom;
    int pattern = 1, fill = 7; // of setfillstyle
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class Bars : public Graphics, public ::testing::WithParamInterface<BarCase> {};

// As the menu draws its items: solid fill in light grey, outlined in red, over a blue screen.
// The empty fill, pattern 0, fills in the background colour, black, whatever colour is given.
TEST_P(Bars, FillTheRectangleEdgesIncludedAndOutlineItInTheCurrentColour) {
    const BarCase& c = GetParam();
    screen().fill(9);
    setfillstyle(c.pattern, c.fill);
    setcolor(4);
    const int inside = c.pattern == 0 ? 0 : c.fill;
    bar3d(c.left, c.top, c.right, c.bottom, 0, 0);
    Screen expected = filled(9);
    for (int y = std::max(c.top, 0); y <= std::min(c.bottom, vga::height - 1); ++y)
        for (int x = std::max(c.left, 0); x <= std::min(c.right, vga::width - 1); ++x) {
            const bool edge = x == c.left || x == c.right || y == c.top || y == c.bottom;
            at(expected, x, y) = static_cast<std::uint8_t>(edge ? 4 : inside);
        }
    expect_screen(expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rectangles, Bars, ::testing::Values(
    BarCase{"Inside", 100, 50, 200, 80},
    BarCase{"OneRowHigh", 100, 50, 200, 50},
    BarCase{"TwoColumnsWide", 300, 100, 301, 140},
    BarCase{"OffTheBottomRight", 600, 450, 700, 500},
    BarCase{"OffTheTopLeft", -20, -10, 30, 40},
    BarCase{"WholeScreen", 0, 0, 639, 479},
    BarCase{"EmptyFill", 100, 50, 200, 80, 0, 7},
    BarCase{"EmptyFillOfColour0", 100, 50, 200, 80, 0, 0},
    BarCase{"SolidFillOfColour0", 100, 50, 200, 80, 1, 0},
    BarCase{"EmptyFillOffTheTopLeft", -20, -10, 30, 40, 0, 14}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// --- Text ----------------------------------------------------------------------------------

// What outtextxy must give: each character's glyph of the 8 x 8 font, its top-left 8 pixels on
// from the one before, only the glyph's set pixels in the colour, the others left alone.
void draw_expected_text(Screen& s, int x, int y, const char* text, int color) {
    for (const char* p = text; *p; ++p, x += 8) {
        const std::uint8_t* glyph = pc::machine.video.fonts.glyph8(static_cast<unsigned char>(*p));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r] & (0x80 >> c)) at(s, x + c, y + r) = static_cast<std::uint8_t>(color);
    }
}

TEST_F(Graphics, TheDriverFontHasCyrillicGlyphs) {
    // Otherwise the text tests below would compare empty glyphs with an untouched screen.
    for (const int code : {0x80, 0x86, 0x9F, 0xA0, 0xAF, 0xE0, 0xEF, 0xF0, 0xF1}) {
        const std::uint8_t* glyph =
            pc::machine.video.fonts.glyph8(static_cast<unsigned char>(code));
        EXPECT_TRUE(std::any_of(glyph, glyph + 8, [](std::uint8_t b) { return b != 0; }))
            << "code " << code;
    }
}

TEST_F(Graphics, OuttextxyDrawsEveryCodesGlyphAtItsPlace) {
    screen().fill(9);
    setcolor(14);
    Screen expected = filled(9);
    for (int code = 1; code < 256; ++code) {
        const char text[2] = {static_cast<char>(code), '\0'};
        const int x = 4 + code % 32 * 19, y = 4 + code / 32 * 11;
        outtextxy(x, y, text);
        draw_expected_text(expected, x, y, text, 14);
    }
    expect_screen(expected);
}

TEST_F(Graphics, OuttextxySetsCharactersEightPixelsApartOverWhatWasThere) {
    const Screen before = pattern();
    screen() = before;
    setcolor(15);
    outtextxy(117, 301, "Показ завдання"_866);
    Screen expected = before;
    draw_expected_text(expected, 117, 301, "Показ завдання"_866, 15);
    expect_screen(expected);
}

// --- Stored images -------------------------------------------------------------------------

TEST_F(Graphics, ImagesizeOfTheMarkerRectangle) {
    // 61 x 61 pixels: width and height words, then each row as four bit planes of 8 bytes.
    EXPECT_EQ(imagesize(140, 100, 200, 160), 4u + 61u * 4u * 8u);
}

TEST_F(Graphics, GetimageWritesNoMoreThanImagesizeBytes) {
    screen() = pattern();
    const unsigned size = imagesize(140, 100, 200, 160);
    std::vector<std::uint8_t> buffer(size + 64, 0xA5);
    getimage(140, 100, 200, 160, buffer.data());
    for (std::size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
}

// Puts the marker rectangle stored from the pattern at (x, y) by copy: that rectangle shows
// the stored pixels where it is on the screen, every other pixel is as before.
TEST_F(Graphics, GetimageThenPutimageCopiesTheRectangleToAnotherPlace) {
    const std::pair<int, int> places[] = {
        {300, 200}, {170, 130}, {600, 450}, {-30, -20}, {620, -10}};
    const Screen before = pattern();
    for (const auto& [px, py] : places) {
        SCOPED_TRACE(::testing::Message() << "put at " << px << "," << py);
        screen() = before;
        std::vector<std::uint8_t> image(imagesize(140, 100, 200, 160));
        getimage(140, 100, 200, 160, image.data());
        putimage(px, py, image.data(), COPY_PUT);
        Screen expected = before;
        for (int dy = 0; dy < 61; ++dy)
            for (int dx = 0; dx < 61; ++dx)
                if (on_screen(px + dx, py + dy))
                    at(expected, px + dx, py + dy) =
                        before[static_cast<std::size_t>((100 + dy) * vga::width + 140 + dx)];
        expect_screen(expected);
    }
}

TEST_F(Graphics, PutimageXorCombinesAndTwiceAtOnePlaceRestoresTheScreen) {
    const Screen before = pattern();
    screen() = before;
    std::vector<std::uint8_t> image(imagesize(140, 100, 200, 160));
    getimage(140, 100, 200, 160, image.data());

    putimage(150, 120, image.data(), XOR_PUT);
    Screen once = before;
    for (int dy = 0; dy < 61; ++dy)
        for (int dx = 0; dx < 61; ++dx)
            at(once, 150 + dx, 120 + dy) ^=
                before[static_cast<std::size_t>((100 + dy) * vga::width + 140 + dx)];
    expect_screen(once);

    putimage(150, 120, image.data(), XOR_PUT);
    expect_screen(before);

    // At the place it came from, XOR blanks the rectangle, and a second one brings it back.
    putimage(140, 100, image.data(), XOR_PUT);
    for (int y = 100; y <= 160; ++y)
        for (int x = 140; x <= 200; ++x)
            ASSERT_EQ(pc::machine.video.pixel(x, y), 0) << x << "," << y;
    putimage(140, 100, image.data(), XOR_PUT);
    expect_screen(before);
}

// Each operation of putimage, with the marker rectangle stored from the pattern: where the
// image lands on the screen, every pixel becomes the operation's combination of the screen's
// pixel and the image's; every other pixel is as before. At (150, 120) the image overlaps the
// place it came from; the other places are partly off the screen.
struct PutCase {
    const char* name;
    int op;
    int (*combine)(int screen, int image);
    friend void PrintTo(const PutCase& c, std::ostream* os) { *os << c.name; }
};

class Puts : public Graphics, public ::testing::WithParamInterface<PutCase> {};

TEST_P(Puts, CombineTheImageWithTheScreenWhereItLands) {
    const PutCase& c = GetParam();
    const Screen before = pattern();
    const std::pair<int, int> places[] = {{150, 120}, {600, 450}, {-30, -20}};
    for (const auto& [px, py] : places) {
        SCOPED_TRACE(::testing::Message() << "put at " << px << "," << py);
        screen() = before;
        std::vector<std::uint8_t> image(imagesize(140, 100, 200, 160));
        getimage(140, 100, 200, 160, image.data());
        putimage(px, py, image.data(), c.op);
        Screen expected = before;
        for (int dy = 0; dy < 61; ++dy)
            for (int dx = 0; dx < 61; ++dx)
                if (on_screen(px + dx, py + dy)) {
                    std::uint8_t& p = at(expected, px + dx, py + dy);
                    const int v =
                        before[static_cast<std::size_t>((100 + dy) * vga::width + 140 + dx)];
                    p = static_cast<std::uint8_t>(c.combine(p, v));
                }
        expect_screen(expected);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Operations, Puts, ::testing::Values(
    PutCase{"Copy", COPY_PUT, [](int, int image) { return image; }},
    PutCase{"Xor", XOR_PUT, [](int screen, int image) { return screen ^ image; }},
    PutCase{"Or", OR_PUT, [](int screen, int image) { return screen | image; }},
    PutCase{"And", AND_PUT, [](int screen, int image) { return screen & image; }},
    PutCase{"Not", NOT_PUT, [](int, int image) { return ~image & 15; }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

} // namespace
