// The desktop icons against the emblem as the menu shows it: 58.bmp drawn by the program's own
// picture reader, as the menu draws it, and the square (140, 100) to (200, 160) read back. At 128
// and 256 each emblem pixel is a square of its colour; black is transparent away from the
// drawing; at 48 the emblem is averaged down, its area kept.
#include "support/png_file.h"
#include "support/test_display.h"

#include "pc/machine.h"
#include "picture.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr int emblem = 61;

// A square icon read back with libpng, each pixel 0xAARRGGBB; empty when it is not one.
Picture read_icon(int size) {
    const std::string path = std::string(NPP_ICON_DIR) + "/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/npp-mnemo.png";
    Picture icon;
    std::string why;
    if (!read_png(path, icon, PngPixels::rgba, &why)) {
        ADD_FAILURE() << path << ": " << why;
        return {};
    }
    EXPECT_TRUE(icon.had_alpha) << path << " has no alpha channel";
    EXPECT_EQ(icon.width, size) << path;
    EXPECT_EQ(icon.height, size) << path;
    return icon;
}

// What each pixel of the emblem must be in the icon: 0xAARRGGBB.
using Emblem = std::array<std::array<std::uint32_t, emblem>, emblem>;

class Icons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fresh_graphics_machine());
        const auto before = std::filesystem::current_path();
        std::filesystem::current_path(NPP_RUN_DIR);
        draw(0, -2); // where the menu draws it
        std::filesystem::current_path(before);
        const vga::Adapter& a = pc::machine.video;
        const auto colour = [&](int x, int y) {
            return x < 0 || y < 0 || x >= emblem || y >= emblem
                       ? 0
                       : a.pixels[static_cast<std::size_t>(100 + y) * vga::width +
                                  static_cast<std::size_t>(140 + x)];
        };
        for (int y = 0; y < emblem; ++y)
            for (int x = 0; x < emblem; ++x) {
                bool by_drawing = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        by_drawing = by_drawing || colour(x + dx, y + dy) != 0;
                want[y][x] = by_drawing ? 0xFF000000u | a.palette[colour(x, y)] : 0;
                if (colour(x, y) != 0) ++drawn;
            }
    }

    Emblem want{};
    int drawn = 0;
};

TEST_F(Icons, TheEmblemIsThereToMakeThemFrom) {
    EXPECT_GT(drawn, 300) << "the menu picture shows no emblem at (140, 100)";
    EXPECT_EQ(want[30][30], 0xFFFF5555u) << "the nucleus is not light red";
    EXPECT_EQ(want[0][0], 0u);
}

struct Whole {
    int size, scale, margin;
    friend void PrintTo(const Whole& c, std::ostream* os) { *os << c.size; }
};

class WholeScale : public Icons, public ::testing::WithParamInterface<Whole> {};

TEST_P(WholeScale, EachEmblemPixelIsASquareOfItsColour) {
    const Whole c = GetParam();
    const Picture icon = read_icon(c.size);
    ASSERT_EQ(icon.width, c.size);
    int wrong = 0;
    for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
            const int ex = (x - c.margin) / c.scale, ey = (y - c.margin) / c.scale;
            const bool inside = x >= c.margin && y >= c.margin && ex < emblem && ey < emblem;
            const std::uint32_t expected = inside ? want[ey][ex] : 0;
            std::uint32_t got = icon.at(x, y);
            if ((got >> 24) == 0) got = 0; // a transparent pixel's colour does not show
            if (got != expected && wrong++ < 5)
                ADD_FAILURE() << "icon pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", not " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeScale, ::testing::Values(Whole{128, 2, 3}, Whole{256, 4, 6}),
                         [](const auto& info) { return std::to_string(info.param.size); });

TEST_F(Icons, TheSmallIconKeepsTheEmblemsAreaAndColours) {
    const Picture icon = read_icon(48);
    ASSERT_EQ(icon.width, 48);
    double opaque = 0, expected = 0;
    for (const auto& row : want)
        for (const std::uint32_t p : row) expected += (p >> 24) / 255.0;
    expected *= (48.0 * 48.0) / (emblem * emblem);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) opaque += (icon.at(x, y) >> 24) / 255.0;
    EXPECT_NEAR(opaque, expected, expected * 0.01);
    for (const auto& [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}})
        EXPECT_EQ(icon.at(x, y) >> 24, 0u) << "corner (" << x << ", " << y << ")";
    // Icon pixel 24 covers emblem pixels 30 and 31 each way: the nucleus alone.
    EXPECT_EQ(icon.at(24, 24), 0xFFFF5555u);
}

} // namespace
