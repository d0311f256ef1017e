// The picture scaled into a window, on plain buffers: the pixels each window pixel shows, how
// straddling pixels are mixed, the area a changed rectangle takes, and the 4:3 letterbox.
#include "video/scaler.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::channel;

constexpr std::uint32_t fill = 0x123456; // what a window holds before it is drawn in

// A picture of random colours, the same for the same size.
struct TestPicture {
    int width, height;
    std::vector<std::uint32_t> rgb;

    TestPicture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w * h)) {
        std::mt19937 random(static_cast<unsigned>(w * 1000 + h));
        for (std::uint32_t& p : rgb) p = random() & 0xFFFFFF;
    }
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
    scaler::Picture view() const { return {rgb.data(), width, height}; }
    vga::Rect all() const { return {0, 0, width - 1, height - 1}; }
};

// A window's pixels, with rows padded beyond its width as a framebuffer's may be.
struct Window {
    int width, height;
    int stride; // pixels a row
    std::vector<std::uint32_t> pixels;

    Window(int w, int h)
        : width(w), height(h), stride(w + 3), pixels(static_cast<std::size_t>(stride * h), fill) {}
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * stride + x)];
    }
    scaler::Target target(std::uint32_t opaque = 0) {
        return {pixels.data(), static_cast<std::ptrdiff_t>(stride * sizeof(std::uint32_t)), width,
                height, opaque};
    }
};

// A picture drawn whole into the full window.
Window drawn(const TestPicture& picture, int window_w, int window_h, std::uint32_t opaque = 0) {
    Window window(window_w, window_h);
    const scaler::Fit fit = scaler::fit(picture.width, picture.height, {0, 0, window_w, window_h});
    const vga::Rect b = scaler::draw(picture.view(), fit, picture.all(), window.target(opaque));
    EXPECT_EQ(b, (vga::Rect{0, 0, window_w - 1, window_h - 1}));
    return window;
}

struct WholeScale {
    int picture_w, picture_h, scale_x, scale_y;
};

class WholeScaleTest : public ::testing::TestWithParam<WholeScale> {};

// Every picture pixel becomes a block of exactly its colour, with nothing mixed.
TEST_P(WholeScaleTest, GivesExactBlocks) {
    const WholeScale c = GetParam();
    const TestPicture picture(c.picture_w, c.picture_h);
    const Window window = drawn(picture, c.picture_w * c.scale_x, c.picture_h * c.scale_y);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            ASSERT_EQ(window.at(x, y), picture.at(x / c.scale_x, y / c.scale_y))
                << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Scales, WholeScaleTest,
                         ::testing::Values(WholeScale{640, 480, 1, 1}, WholeScale{640, 480, 2, 2},
                                           WholeScale{640, 480, 3, 3}, WholeScale{720, 400, 2, 3},
                                           WholeScale{7, 5, 4, 1}),
                         [](const auto& info) {
                             const WholeScale& c = info.param;
                             return std::to_string(c.picture_w) + "x" +
                                    std::to_string(c.picture_h) + "By" + std::to_string(c.scale_x) +
                                    "x" + std::to_string(c.scale_y);
                         });

// The share (out of 256) of window pixel o of an axis that lies over picture pixel first + 1,
// when the pixel spans the boundary between the two: its area, as a box filter sees it.
double share_beyond(int o, int first, double k) {
    const double boundary = (first + 1) * k;
    return std::clamp(o + 1 - boundary, 0.0, 1.0) * 256;
}

struct Stretch {
    int picture, window;
};

class SharpBilinearTest : public ::testing::TestWithParam<Stretch> {};

// A window pixel wholly inside one picture pixel shows it alone; one that straddles two mixes
// them by how much of it lies over each.
TEST_P(SharpBilinearTest, MixesOnlyStraddlingPixels) {
    const Stretch c = GetParam();
    const scaler::Axis a = scaler::axis(c.picture, c.window);
    ASSERT_EQ(a.first.size(), static_cast<std::size_t>(c.window));
    const double k = static_cast<double>(c.window) / c.picture;
    int mixed = 0;
    for (int o = 0; o < c.window; ++o) {
        const auto i = static_cast<std::size_t>(o);
        const double from = o / k, to = (o + 1) / k; // the picture's stretch under the pixel
        const int inside = static_cast<int>(std::floor(from));
        const bool straddles = std::ceil(to) - inside > 1 + 1e-9;
        if (!straddles) {
            EXPECT_EQ(a.first[i], inside) << "window pixel " << o;
            EXPECT_EQ(a.weight[i], 0) << "window pixel " << o;
            continue;
        }
        // The weight rounds to a whole 256th: a sliver over one side may round to that side.
        const double want = share_beyond(o, inside, k);
        if (a.weight[i] == 0) {
            EXPECT_TRUE(a.first[i] == inside ? want < 0.5
                                             : (a.first[i] == inside + 1 && want > 255.5))
                << "window pixel " << o << " shows " << a.first[i] << ", share " << want;
        } else {
            ++mixed;
            EXPECT_EQ(a.first[i], inside) << "window pixel " << o;
            EXPECT_NEAR(a.weight[i], want, 0.5 + 1e-6) << "window pixel " << o;
        }
        EXPECT_EQ(a.last[i], a.first[i] + (a.weight[i] ? 1 : 0));
    }
    // A boundary between picture pixels inside a window pixel has it mixed, bar the few whose
    // share rounds away.
    int boundaries_inside = 0;
    for (int t = 1; t < c.picture; ++t) {
        const double b = t * k;
        boundaries_inside += b != std::floor(b) ? 1 : 0;
    }
    EXPECT_GE(mixed, boundaries_inside * 9 / 10) << "few pixels mixed";
    EXPECT_LE(mixed, boundaries_inside);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, SharpBilinearTest,
    ::testing::Values(Stretch{640, 1000}, Stretch{480, 750}, Stretch{480, 1080}, Stretch{400, 1080},
                      Stretch{720, 1440 + 7}, Stretch{640, 1919}, Stretch{3, 10}, Stretch{7, 9}),
    [](const auto& info) {
        return std::to_string(info.param.picture) + "to" + std::to_string(info.param.window);
    });

// Drawn, every window pixel is its sources mixed by its weights: each channel of it lies
// between the channels of the pixels it reads and is their weighted mean to rounding, and where
// nothing is mixed it is the one pixel read.
TEST(Scaler, MixedColoursLieBetweenTheirSources) {
    const TestPicture picture(64, 48);
    const int w = 177, h = 131; // both axes stretched by an odd amount
    const Window window = drawn(picture, w, h, 0xFF000000);
    const scaler::Axis ax = scaler::axis(64, w), ay = scaler::axis(48, h);
    int mixed_both_ways = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto xi = static_cast<std::size_t>(x), yi = static_cast<std::size_t>(y);
            const int x0 = ax.first[xi], x1 = ax.last[xi], y0 = ay.first[yi], y1 = ay.last[yi];
            const std::uint32_t out = window.at(x, y);
            ASSERT_EQ(out >> 24, 0xFFu) << "not opaque at " << x << "," << y;
            if (x0 == x1 && y0 == y1) {
                ASSERT_EQ(out & 0xFFFFFF, picture.at(x0, y0)) << "at " << x << "," << y;
                continue;
            }
            mixed_both_ways += x0 != x1 && y0 != y1 ? 1 : 0;
            const double wx = ax.weight[xi] / 256.0, wy = ay.weight[yi] / 256.0;
            for (int k = 0; k < 3; ++k) {
                const int c00 = channel(picture.at(x0, y0), k);
                const int c10 = channel(picture.at(x1, y0), k);
                const int c01 = channel(picture.at(x0, y1), k);
                const int c11 = channel(picture.at(x1, y1), k);
                const int c = channel(out, k);
                ASSERT_GE(c, std::min({c00, c10, c01, c11})) << "at " << x << "," << y;
                ASSERT_LE(c, std::max({c00, c10, c01, c11})) << "at " << x << "," << y;
                const double mean =
                    (c00 * (1 - wx) + c10 * wx) * (1 - wy) + (c01 * (1 - wx) + c11 * wx) * wy;
                ASSERT_NEAR(c, mean, 2.0) << "at " << x << "," << y; // each mix rounds down
            }
        }
    }
    EXPECT_GT(mixed_both_ways, 0);
}

TEST(Scaler, MixWeighsByTheWeight) {
    EXPECT_EQ(scaler::mix(0x102030, 0xF0E0D0, 0), 0x102030u);
    EXPECT_EQ(scaler::mix(0x000000, 0xFFFFFF, 128), 0x7F7F7Fu);
    EXPECT_EQ(scaler::mix(0xFF0000, 0x0000FF, 64), 0xBF003Fu);
    EXPECT_EQ(scaler::mix(0x00FF00, 0x00FF00, 200), 0x00FF00u); // a colour with itself
    EXPECT_EQ(scaler::mix(0x000000, 0xFFFFFF, 255), 0xFEFEFEu); // never all of b
}

// A 9-dot text cell shown 8 dots wide loses its 9th dot, as VGA's own 8-dot text does; the
// rows, at a whole scale, are copies.
TEST(Scaler, TextAt640DropsTheNinthDotOfEachCell) {
    const TestPicture picture(720, 400);
    const Window window = drawn(picture, 640, 800);
    for (int y = 0; y < 800; ++y)
        for (int cell = 0; cell < 80; ++cell)
            for (int dot = 0; dot < 8; ++dot)
                ASSERT_EQ(window.at(cell * 8 + dot, y), picture.at(cell * 9 + dot, y / 2))
                    << "cell " << cell << " dot " << dot << " row " << y;
}

// The window pixels that read any of the picture pixels lo ... hi, by looking at every one;
// {0, 0} when none does.
std::pair<int, int> span_by_hand(const scaler::Axis& a, int lo, int hi) {
    int begin = -1, end = -1;
    for (int o = 0; o < static_cast<int>(a.first.size()); ++o) {
        const auto i = static_cast<std::size_t>(o);
        if (a.last[i] >= lo && a.first[i] <= hi) {
            if (begin < 0) begin = o;
            EXPECT_TRUE(end < 0 || end == o)
                << "the pixels reading " << lo << "..." << hi << " are not together at " << o;
            end = o + 1;
        }
    }
    return begin < 0 ? std::pair{0, 0} : std::pair{begin, end};
}

// span against the search by hand; an empty answer may sit anywhere, only its emptiness counts.
::testing::AssertionResult span_right(const scaler::Axis& a, int lo, int hi) {
    const auto want = span_by_hand(a, lo, hi);
    auto got = a.span(lo, hi);
    if (got.first >= got.second) got = {0, 0};
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixels " << lo << "..." << hi << ": span gives [" << got.first << ", " << got.second
           << "), the pixels are [" << want.first << ", " << want.second << ")";
}

// span gives exactly the window pixels whose colour depends on the picture pixels asked for:
// drawing a changed rectangle redraws all it changes and no more.
TEST(Scaler, SpanIsExactlyThePixelsThatReadTheRange) {
    const Stretch sizes[] = {{1, 1},   {1, 5},   {4, 7},   {5, 3},   {7, 10},   {3, 11},
                             {9, 8},   {8, 16},  {10, 10}, {13, 29}, {29, 13},  {16, 25},
                             {40, 64}, {64, 40}, {45, 40}, {48, 75}, {72, 100}, {50, 161}};
    for (const Stretch& s : sizes) {
        const scaler::Axis a = scaler::axis(s.picture, s.window);
        for (int lo = 0; lo < s.picture; ++lo)
            for (int hi = lo; hi < s.picture; ++hi)
                ASSERT_TRUE(span_right(a, lo, hi)) << s.picture << " to " << s.window;
    }
}

// At the window's own sizes: the whole picture, every pixel, and every text row.
TEST(Scaler, SpanOfTheWindowsOwnSizes) {
    const Stretch sizes[] = {{640, 640},  {640, 1000}, {640, 1280}, {720, 640},
                             {720, 1000}, {480, 750},  {400, 750},  {400, 1080}};
    for (const Stretch& s : sizes) {
        const scaler::Axis a = scaler::axis(s.picture, s.window);
        EXPECT_EQ(a.span(0, s.picture - 1), std::pair(0, s.window))
            << s.picture << " to " << s.window;
        for (int p = 0; p < s.picture; ++p)
            ASSERT_TRUE(span_right(a, p, p)) << s.picture << " to " << s.window;
        for (int lo = 0; lo < s.picture; lo += 16)
            ASSERT_TRUE(span_right(a, lo, lo + 15)) << s.picture << " to " << s.window;
    }
}

// A changed rectangle drawn over the picture's old state gives the same window as the whole
// new picture drawn, and says which window pixels it drew.
TEST(Scaler, ARectangleDrawnMatchesTheWholeDrawn) {
    const TestPicture before(64, 48);
    TestPicture changed = before;
    const vga::Rect r{10, 7, 20, 30};
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            changed.rgb[static_cast<std::size_t>(y * 64 + x)] ^= 0xFFFFFF;
    const scaler::Box view{5, 3, 150, 113};
    const scaler::Fit fit = scaler::fit(64, 48, view);

    Window window(160, 120), whole(160, 120);
    scaler::draw(before.view(), fit, before.all(), window.target());
    const vga::Rect b = scaler::draw(changed.view(), fit, r, window.target());
    scaler::draw(changed.view(), fit, changed.all(), whole.target());
    EXPECT_EQ(window.pixels, whole.pixels);
    const auto [x0, x1] = fit.x.span(r.left, r.right);
    const auto [y0, y1] = fit.y.span(r.top, r.bottom);
    EXPECT_EQ(b, (vga::Rect{view.x + x0, view.y + y0, view.x + x1 - 1, view.y + y1 - 1}));
    // Nothing outside the view is touched.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (x < view.x || x >= view.x + view.w || y < view.y || y >= view.y + view.h) {
                ASSERT_EQ(window.at(x, y), fill) << "at " << x << "," << y;
            }
}

struct Letterbox {
    int window_w, window_h;
    scaler::Box view;
};

class LetterboxTest : public ::testing::TestWithParam<Letterbox> {};

TEST_P(LetterboxTest, IsTheLargestCentred4To3Area) {
    const Letterbox c = GetParam();
    const scaler::Box v = scaler::letterbox(c.window_w, c.window_h);
    EXPECT_EQ(v, c.view);
    EXPECT_EQ(v.w * 3, v.h * 4);
    EXPECT_TRUE(v.w + 4 > c.window_w || v.h + 3 > c.window_h) << "a larger one fits";
    EXPECT_LE(std::abs(v.x * 2 + v.w - c.window_w), 1) << "not centred";
    EXPECT_LE(std::abs(v.y * 2 + v.h - c.window_h), 1) << "not centred";
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(Letterbox{640, 480, {0, 0, 640, 480}},
                                           Letterbox{1280, 960, {0, 0, 1280, 960}},
                                           Letterbox{1920, 1080, {240, 0, 1440, 1080}},
                                           Letterbox{1000, 1000, {0, 125, 1000, 750}},
                                           Letterbox{1283, 961, {1, 0, 1280, 960}},
                                           Letterbox{641, 487, {0, 3, 640, 480}},
                                           Letterbox{320, 900, {0, 330, 320, 240}},
                                           Letterbox{7, 6, {1, 1, 4, 3}},
                                           Letterbox{3, 100, {1, 50, 0, 0}}),
                         [](const auto& info) {
                             return std::to_string(info.param.window_w) + "x" +
                                    std::to_string(info.param.window_h);
                         });

// Around the view the window is black (opaque where the format has alpha); inside, the picture.
TEST(Scaler, LetterboxHasBlackBars) {
    const TestPicture picture(640, 480);
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1000, 1000}, {643, 480}, {640, 481}}) {
        Window window(w, h);
        const scaler::Box view = scaler::letterbox(w, h);
        const scaler::Fit fit = scaler::fit(640, 480, view);
        const scaler::Target target = window.target(0xFF000000);
        scaler::draw_bars(target, view);
        for (int y = view.y; y < view.y + view.h; ++y)
            for (int x = view.x; x < view.x + view.w; ++x)
                ASSERT_EQ(window.at(x, y), fill) << "bars drawn into the view at " << x << "," << y;
        scaler::draw(picture.view(), fit, picture.all(), target);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
                if (inside) {
                    ASSERT_NE(window.at(x, y), fill) << w << "x" << h << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(window.at(x, y), 0xFF000000u)
                        << w << "x" << h << " at " << x << "," << y;
                }
            }
        // The padding beyond each row is not the window's: left alone.
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(window.pixels[static_cast<std::size_t>(y * window.stride + w)], fill);
    }
}

} // namespace
