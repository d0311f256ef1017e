// The caption band: captions wrapped at blanks into two lines of 78 columns, every flow's
// caption among them, and drawn in the face that makes the band's cells whole at each scale.
#include "recording/caption_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using caption_band::Language;
using caption_band::lay_out;

constexpr std::uint32_t paper = 0x000000, ink = 0xFFFFFF;

// A layout's lines as the text they take.
std::vector<std::string> lines_of(const std::string& text) {
    const caption_band::Layout layout = lay_out(text);
    std::vector<std::string> out;
    for (int n = 0; n < layout.count; ++n) {
        const caption_band::Line& l = layout.lines[static_cast<std::size_t>(n)];
        out.push_back(text.substr(l.from, l.to - l.from));
        EXPECT_EQ(l.columns, caption_band::columns_of(out.back())) << out.back();
    }
    return out;
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

struct Wrapped {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    bool fits;
};

class Wrapping : public ::testing::TestWithParam<Wrapped> {};

TEST_P(Wrapping, AtTheLastBlankThatFits) {
    const Wrapped& w = GetParam();
    EXPECT_EQ(lines_of(w.text), w.lines);
    EXPECT_EQ(lay_out(w.text).fits, w.fits);
}

const std::string a40 = std::string(40, 'a'), b37 = std::string(37, 'b'),
                  b38 = std::string(38, 'b');

INSTANTIATE_TEST_SUITE_P(
    Captions, Wrapping,
    ::testing::Values(Wrapped{"Nothing", "", {}, true}, Wrapped{"Blanks", "   ", {}, true},
                      Wrapped{"OneWord", "  steam ", {"steam"}, true},
                      // 40 + 1 + 37 is the line's 78 columns; one more goes to the next line.
                      Wrapped{"AWholeLine", a40 + " " + b37, {a40 + " " + b37}, true},
                      Wrapped{"OneColumnOver", a40 + " " + b38, {a40, b38}, true},
                      // A column is a letter, not a byte: 78 Cyrillic letters are 156 bytes.
                      Wrapped{"CyrillicColumns", repeated("ж", 78), {repeated("ж", 78)}, true},
                      Wrapped{"CyrillicOver",
                              repeated("ж", 40) + " " + repeated("ї", 38),
                              {repeated("ж", 40), repeated("ї", 38)},
                              true},
                      // More than two lines: the third left out, and said.
                      Wrapped{"ThreeLines", a40 + " " + b38 + " " + a40, {a40, b38}, false},
                      // A word longer than a line has one of its own, cut at the band's edge.
                      Wrapped{"AWordTooLong",
                              "x " + std::string(79, 'w') + " y",
                              {"x", std::string(79, 'w')},
                              false}),
    [](const auto& info) { return info.param.name; });

// Every caption of the 17 stretches, in both languages, in two lines at most, no word lost;
// the longest need both.
TEST(CaptionBand, EveryFlowsCaptionFitsInTwoLines) {
    int longest = 0;
    for (const flow_stretch::Stretch& s : flow_stretch::all)
        for (const Language l : {Language::en, Language::uk}) {
            const std::string caption = caption_band::caption_of(s, l);
            const caption_band::Layout layout = lay_out(caption);
            EXPECT_TRUE(layout.fits) << caption;
            std::string joined;
            for (const std::string& line : lines_of(caption)) {
                EXPECT_LE(caption_band::columns_of(line), caption_band::line_columns) << line;
                joined += (joined.empty() ? "" : " ") + line;
            }
            EXPECT_EQ(joined, caption);
            longest = std::max(longest, caption_band::columns_of(caption));
        }
    EXPECT_GT(longest, caption_band::line_columns) << "no caption needs two lines";
}

std::vector<std::uint32_t> band_of(const char* caption, int scale) {
    std::vector<std::uint32_t> band;
    caption_band::draw(caption, scale, paper, ink, band);
    return band;
}

// A band drawn at one scale, each pixel made an n x n block.
std::vector<std::uint32_t> blown_up(const std::vector<std::uint32_t>& band, int scale, int n) {
    const int w = 640 * scale, h = caption_band::height(scale);
    std::vector<std::uint32_t> out(band.size() * static_cast<std::size_t>(n * n));
    for (int y = 0; y < h * n; ++y)
        for (int x = 0; x < w * n; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w * n) +
                static_cast<std::size_t>(x)] =
                band[static_cast<std::size_t>(y / n) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x / n)];
    return out;
}

// The ink's bounding box: left, top, right, bottom (right and bottom excluded).
std::array<int, 4> ink_box(const std::vector<std::uint32_t>& band, int scale) {
    const int w = 640 * scale;
    std::array<int, 4> box{w, caption_band::height(scale), 0, 0};
    for (std::size_t i = 0; i < band.size(); ++i) {
        if (band[i] == paper) continue;
        EXPECT_EQ(band[i], ink) << "a colour of neither";
        const int x = static_cast<int>(i % static_cast<std::size_t>(w));
        const int y = static_cast<int>(i / static_cast<std::size_t>(w));
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
               std::max(box[3], y + 1)};
    }
    return box;
}

// The band is 640 x 48 times the scale; a line of n letters is centred in the band's cells of
// 8 x 16 times the scale, in the middle row of cells, two lines with half a cell above and below.
TEST(CaptionBand, TheLinesAreCentredInTheCellsAtEveryScale) {
    const flow_stretch::Stretch& turbine = flow_stretch::all[9];
    const char* two_lines = caption_band::caption_of(turbine, Language::en);
    ASSERT_EQ(lay_out(two_lines).count, 2);
    for (int scale = 1; scale <= 8; ++scale) {
        SCOPED_TRACE(scale);
        const std::vector<std::uint32_t> blank = band_of(nullptr, scale);
        ASSERT_EQ(blank.size(), std::size_t{640} * 48 * static_cast<std::size_t>(scale * scale));
        EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](auto c) { return c == paper; }));
        // "hhhh" keeps to its four cells, with blank rows above and below.
        const std::array<int, 4> m = ink_box(band_of("hhhh", scale), scale);
        EXPECT_GE(m[0], 38 * 8 * scale);
        EXPECT_LE(m[2], 42 * 8 * scale);
        EXPECT_GE(m[1], 16 * scale);
        EXPECT_LE(m[3], 32 * scale);
        EXPECT_GT(m[3] - m[1], 8 * scale) << "letters of half the cell's height at least";
        const std::array<int, 4> two = ink_box(band_of(two_lines, scale), scale);
        EXPECT_GE(two[1], 8 * scale);
        EXPECT_LE(two[3], 40 * scale);
        EXPECT_GT(two[3], 24 * scale) << "no second line";
        EXPECT_LT(two[1], 16 * scale) << "no first line above the middle";
    }
}

// Each scale draws the largest Terminus face that makes the cell in whole blocks: 16 rows at
// 1, 32 at 2, 24 doubled at 3 (not 16 tripled), 32 doubled at 4 and tripled at 6, 20 at 5 and
// 28 at 7 four times, 32 four times at 8.
TEST(CaptionBand, EachScaleHasTheLargestFaceThatMakesItsCellsWhole) {
    const char* caption = caption_band::caption_of(flow_stretch::all[3], Language::uk);
    const auto at = [&](int scale) { return band_of(caption, scale); };
    EXPECT_NE(at(2), blown_up(at(1), 1, 2)) << "scale 2 is Terminus 16 doubled";
    EXPECT_NE(at(3), blown_up(at(1), 1, 3)) << "scale 3 is Terminus 16 tripled";
    EXPECT_EQ(at(4), blown_up(at(2), 2, 2));
    EXPECT_EQ(at(6), blown_up(at(2), 2, 3));
    EXPECT_EQ(at(8), blown_up(at(2), 2, 4));
    EXPECT_NE(at(5), blown_up(at(1), 1, 5)) << "scale 5 is Terminus 16 five times";
    EXPECT_NE(at(7), blown_up(at(1), 1, 7)) << "scale 7 is Terminus 16 seven times";
    // Scale 3's face is drawn in 2 x 2 blocks: each pixel the same as its block's first.
    const std::vector<std::uint32_t> three = at(3);
    for (std::size_t y = 0; y < 144; ++y)
        for (std::size_t x = 0; x < 1920; ++x)
            ASSERT_EQ(three[y * 1920 + x],
                      three[(y & ~std::size_t{1}) * 1920 + (x & ~std::size_t{1})])
                << x << ", " << y;
}

} // namespace
